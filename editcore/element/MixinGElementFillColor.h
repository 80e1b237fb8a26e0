#pragma once
// The fill of a closed element: its own colour or the element's line colour,
// and the opacity given to an opaque fill. Mixed into the element classes
// beside GElement; the owner is not owned and carries the undo steps and
// the notifications.

#include <cstdint>
#include <mutex>

#include <nlohmann/json_fwd.hpp>

#include "editcore/fileformat/CoreVersion.h"
#include "editcore/style/ElementColor.h"
#include "editcore/style/FillColorMode.h"

class FileVersionInfo;
class GElement;
class JsonParser;

class MixinGElementFillColor {
 public:
  // The transparency of a new fill.
  static constexpr uint8_t kDefaultTransparency = 80;
  // Write flags of GElement::writeJson under which the fill is written.
  static constexpr uint32_t kWriteMask = 0x4FE;

  // Mode master, the empty colour, transparency 80, line colour index 0.
  // mutex: the owner's element mutex, which the setters hold while they
  // change the fill (null for an owner whose fill no other thread reads).
  explicit MixinGElementFillColor(GElement* owner, std::recursive_mutex* mutex = nullptr);

  // Stores the element's new line colour; in mode master the fill takes it.
  // Returns whether the fill colour changed. No undo step, no notification.
  bool follow_line_color(const ElementColor& line_color);

  FillColorMode get_fill_color_mode() const { return fill_color_mode_; }
  // The fill colour; the empty colour means no fill.
  const ElementColor& get_fill_color() const { return fill_color_; }
  // The alpha (0 to 255) given to a fill whose colour resolves to full opacity.
  uint8_t get_fill_transparency() const { return fill_transparency_; }
  // Whether the fill cannot be seen: transparency 0 or a colour of alpha 0.
  bool is_fill_invisible() const;
  // The RGBA word (0xAARRGGBB) to fill with in a pass with these render
  // flags; an opaque colour gets the fill transparency as its alpha.
  uint32_t get_fill_rgba(uint64_t render_flags, bool active) const;

  // Sets the mode and, in mode custom, the colour (mode master takes the
  // line colour), as undo step "elem:fill-color" with merging.
  void set_fill_color(FillColorMode mode, const ElementColor& color);
  // Sets the transparency, as undo step "elem:fill-color" with merging.
  void set_fill_transparency(uint8_t value);

  // Writes the fill into the element's object (the older fill mode, when
  // asked, as "fill-mode" or as the object "fill") and its style object.
  void writeJson(nlohmann::json& element, nlohmann::json& style, FileVersionInfo& version, uint32_t flags,
                 bool write_fill_mode, bool fill_object_form) const;
  // Reads the fill from the style object the parser stands on, in the
  // current form or, without "fill-color-mode", the older one.
  void readJson(JsonParser& parser, CoreVersion version, uint32_t flags, FillColorMode default_mode,
                bool fill_object_form);

 private:
  GElement* owner_;
  std::recursive_mutex* mutex_;
  FillColorMode fill_color_mode_ = FillColorMode::master;
  ElementColor fill_color_ = ElementColor::from_argb(0, 0, 0, 0);
  uint8_t fill_transparency_ = kDefaultTransparency;
  ElementColor line_color_ = ElementColor::from_index(0);
};
