#pragma once
// The known scale of a photographed or imported drawing (1 : 50, or 1 cm for
// 2 m): a real side and an image side, each a plain number or a length. The
// ratio real / image is a pure number; lengths count in millimetres.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "editcore/units/DisplayedValue.h"

class JsonParser;

// The kind of a side or of the whole ratio; names in enum_names::scale_ratio_kind.
enum class ScaleRatioKind : int32_t { Invalid = 0, Unitless = 1, LengthRatio = 2 };

class ScaleRatio {
 public:
  // 1 : 1, both sides unitless.
  ScaleRatio();

  // real / image for a valid ratio, else 0.
  double get_ratio() const;
  // Whether the ratio is not invalid.
  bool is_valid() const { return kind_ != ScaleRatioKind::Invalid; }
  // The kind of the whole ratio.
  ScaleRatioKind get_ratio_kind() const { return kind_; }
  // The kind of the real side (true) or of the image side (false).
  ScaleRatioKind get_kind(bool real) const { return real ? real_kind_ : image_kind_; }
  // A side's number: the plain number, or the length in millimetres.
  double get_unitless(bool real) const { return real ? real_number_ : image_number_; }
  // A side's typed length.
  const DisplayedValue& get_length(bool real) const { return real ? real_length_ : image_length_; }

  // Stores a plain number for a side; 0 makes the side invalid. True when
  // the number or the side kind changed.
  bool set_unitless(bool real, double value);
  // Stores a length for a side; its number becomes the length in
  // millimetres, and a length of 0 makes the side invalid. True when the
  // length or the side kind changed.
  bool set_length(bool real, const DisplayedValue& length);
  // Makes a side and the ratio invalid; numbers and lengths stay.
  void clear_side(bool real);
  // The ratio's kind from the side kinds: theirs when equal, else invalid.
  void update_kind();

  // Equal kinds and equal numbers (unitless) or lengths (length ratios);
  // invalid ratios are never equal.
  bool operator==(const ScaleRatio& o) const;
  bool operator!=(const ScaleRatio& o) const { return !(*this == o); }

  // The text of the real side's entry field: the number with up to 5
  // decimals, the length formatted by default, or "" when invalid.
  std::string real_side_text() const;
  // The same for the image side.
  std::string image_side_text() const;

  // {"real-length" or "real-unitless", "image-length" or "image-unitless"}.
  nlohmann::json writeJson() const;
  // Reads the object the parser stands on into this ratio, side by side.
  // Sides whose number is 0 or not finite are invalid.
  void readJson(JsonParser& parser);

 private:
  std::string side_text(bool real) const;
  void read_side(JsonParser& parser, bool real);

  ScaleRatioKind kind_ = ScaleRatioKind::Unitless;
  ScaleRatioKind real_kind_ = ScaleRatioKind::Unitless;
  ScaleRatioKind image_kind_ = ScaleRatioKind::Unitless;
  double real_number_ = 1.0;
  double image_number_ = 1.0;
  DisplayedValue real_length_;
  DisplayedValue image_length_;
};
