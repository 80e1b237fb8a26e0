#pragma once
// The colour of an element part: an index into the fixed element colour
// table, or a direct colour. Resolved per frame into the RGBA word that is
// drawn, which depends on the contrast variant, the active state and the
// pass flags.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

class JsonParser;

class ElementColor {
 public:
  // Pass-flag bits that change how a colour is drawn.
  static constexpr uint64_t kRenderFlagMagnifier = 2;  // drawn into a magnifier
  static constexpr uint64_t kRenderFlagDimmed = 4;     // the element is drawn dimmed

  // Indexed colour 0.
  ElementColor() = default;

  // Indexed colour n (0 to 8 have colours; others are kept, and drawn as 0).
  static ElementColor from_index(int32_t n);
  // Direct colour from alpha, red, green and blue bytes.
  static ElementColor from_argb(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);
  // Direct colour from red, green, blue and alpha bytes.
  static ElementColor from_rgba(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
  // Direct colour from an RGBA word (0xAARRGGBB).
  static ElementColor from_rgba_word(uint32_t word);
  // The number of indexed colours with a colour of their own (9).
  static constexpr int indexed_color_count() { return 9; }

  // True for an indexed colour.
  bool is_indexed() const { return indexed_; }
  // The stored index of an indexed colour (meaningless for a direct one).
  int32_t get_index() const { return static_cast<int32_t>(value_); }
  // The bytes of a direct colour (meaningless for an indexed one).
  uint8_t get_alpha() const { return static_cast<uint8_t>(value_); }
  uint8_t get_red() const { return static_cast<uint8_t>(value_ >> 8); }
  uint8_t get_green() const { return static_cast<uint8_t>(value_ >> 16); }
  uint8_t get_blue() const { return static_cast<uint8_t>(value_ >> 24); }
  // True for the direct colour with all four bytes 0, which stands for "no colour".
  bool is_empty() const { return !indexed_ && value_ == 0; }

  // The RGBA word to draw with: the contrast variant or the colour itself,
  // for an active element or not, within a pass with these flags
  // (kRenderFlagMagnifier, kRenderFlagDimmed; other bits are ignored).
  uint32_t to_rgba(bool contrast, uint64_t render_flags, bool active) const;
  // The plain RGBA word: not contrast, no flags, not active.
  uint32_t rgba() const { return to_rgba(false, 0, false); }
  // A direct colour holding to_rgba of the same arguments.
  ElementColor resolved(bool contrast, uint64_t render_flags, bool active) const;
  // Replaces the alpha byte; an indexed colour first becomes its plain direct colour.
  void set_alpha(uint8_t alpha);
  // The opaque direct colour between this one (t = 0) and other (t = 1);
  // alpha bytes are ignored.
  ElementColor mix(const ElementColor& other, float t) const;

  // "index(n)" or "rgba(r,g,b,a)".
  std::string to_string() const;
  // {"index": n} or {"rgba": [r, g, b, a]}.
  nlohmann::json writeJson() const;
  // Reads the object the parser stands on; problems are recorded in the
  // parser. The file-format version makes no difference.
  void readJson(JsonParser& parser, int32_t core_version);

  // Same kind and same stored value; an indexed colour never equals a direct one.
  bool operator==(const ElementColor& o) const { return indexed_ == o.indexed_ && value_ == o.value_; }
  bool operator!=(const ElementColor& o) const { return !(*this == o); }

 private:
  ElementColor(bool indexed, uint32_t value) : indexed_(indexed), value_(value) {}

  bool indexed_ = true;
  // Indexed: the index as a signed number. Direct: alpha in bits 0-7, red
  // 8-15, green 16-23, blue 24-31.
  uint32_t value_ = 0;
};
