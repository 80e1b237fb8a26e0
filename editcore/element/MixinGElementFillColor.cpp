/*
 * Keeps the fill of an element in step with its line colour, changes it in undo steps and stores
 * it as JSON. In mode master fill_color_ holds a copy of the line colour, refreshed by
 * follow_line_color and set_fill_color, so drawing reads fill_color_ without asking for the mode.
 * The setters open the owner's undo step, change the fields under the mutex and notify after
 * releasing it. Reading accepts two forms, told apart by the presence of "fill-color-mode".
 */
#include "editcore/element/MixinGElementFillColor.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Elements.h"
#include "base/json/JsonParser.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/element/GElement.h"
#include "editcore/style/FillMode.h"

namespace {

const ElementColor kEmpty = ElementColor::from_argb(0, 0, 0, 0);

// An indexed colour has its alpha taken from the top byte of its resolved word: 0x50FF0000 gives
// 0x50, which is 80.
uint8_t alpha_of(const ElementColor& c) {
  return c.is_indexed() ? static_cast<uint8_t>(c.rgba() >> 24) : c.get_alpha();
}

}  // namespace

MixinGElementFillColor::MixinGElementFillColor(GElement* owner, std::recursive_mutex* mutex)
    : owner_(owner), mutex_(mutex) {}

bool MixinGElementFillColor::follow_line_color(const ElementColor& line_color) {
  // The line colour is remembered in mode custom too, so that a later switch to master finds the
  // current one.
  line_color_ = line_color;
  if (fill_color_mode_ != FillColorMode::master || fill_color_ == line_color) return false;
  fill_color_ = line_color;
  return true;
}

bool MixinGElementFillColor::is_fill_invisible() const {
  return fill_transparency_ == 0 || alpha_of(fill_color_) == 0;
}

uint32_t MixinGElementFillColor::get_fill_rgba(uint64_t render_flags, bool active) const {
  uint32_t word = fill_color_.to_rgba(false, render_flags, active);
  // Only a fully opaque result is replaced: with transparency 80 (0x50), 0xFF336699 becomes
  // 0x50336699, while 0x80336699 keeps its own alpha.
  if ((word >> 24) == 0xFF) word = (word & 0x00FFFFFFu) | (uint32_t(fill_transparency_) << 24);
  return word;
}

void MixinGElementFillColor::set_fill_color(FillColorMode mode, const ElementColor& color) {
  UndoOp op = owner_->begin_undo_step("elem:fill-color", 1);
  bool changed = false;
  uint8_t old_alpha = 0, new_alpha = 0;
  {
    // The step is open before the owner's mutex is taken; the owner hears of
    // the change only once it is released.
    std::unique_lock<std::recursive_mutex> lock;
    // Without a mutex the lock stays empty and the block runs unlocked.
    if (mutex_) lock = std::unique_lock<std::recursive_mutex>(*mutex_);
    if (mode != fill_color_mode_) {
      fill_color_mode_ = mode;
      changed = true;
    }
    old_alpha = alpha_of(fill_color_);
    // The colour argument counts only here; mode master copies the remembered line colour instead.
    if (mode == FillColorMode::custom) {
      if (color != fill_color_) {
        fill_color_ = color;
        changed = true;
      }
    } else if (mode == FillColorMode::master) {
      if (line_color_ != fill_color_) {
        fill_color_ = line_color_;
        changed = true;
      }
    }
    new_alpha = alpha_of(fill_color_);
  }
  // A fill that appears or disappears needs new render data.
  if (new_alpha != old_alpha) owner_->needs_redraw();
  if (changed) {
    owner_->change_listeners().dispatch();
    owner_->notify_changed();
  }
  // Setting the mode and colour already in force still opens and closes a step, marked as
  // unchanged.
  op.set_changed(changed);
  op.close();
}

void MixinGElementFillColor::set_fill_transparency(uint8_t value) {
  UndoOp op = owner_->begin_undo_step("elem:fill-color", 1);
  if (value == fill_transparency_) {
    op.set_changed(false);
    return;
  }
  const uint8_t old = fill_transparency_;
  {
    std::unique_lock<std::recursive_mutex> lock;
    if (mutex_) lock = std::unique_lock<std::recursive_mutex>(*mutex_);
    fill_transparency_ = value;
  }
  owner_->change_listeners().dispatch();
  // A change from 80 to 40 only notifies; a change to or from 0 hides or shows the fill and asks
  // for a redraw.
  if (old != 0 && value != 0)
    owner_->notify_changed();
  else
    owner_->needs_redraw();
  op.set_changed(true);
  op.close();
}

void MixinGElementFillColor::writeJson(nlohmann::json& element, nlohmann::json& style, FileVersionInfo& version,
                                       uint32_t flags, bool write_fill_mode, bool fill_object_form) const {
  if ((flags & kWriteMask) == 0) return;
  if (write_fill_mode) {
    // An indexed colour counts as a fill whatever it resolves to; a direct one does unless it
    // equals the empty colour.
    const bool shaded = fill_color_.is_indexed() || fill_color_ != kEmpty;
    const std::string name = enum_to_string(enum_names::fill_mode(), shaded ? FillMode::shaded : FillMode::none);
    if (fill_object_form)
      element["fill"] = {{"mode", name}};
    else
      element["fill-mode"] = name;
  }
  style["fill-color-mode"] = enum_to_string(enum_names::fill_color_mode(), fill_color_mode_);
  style["fill-color"] = fill_color_.writeJson();
  // The default is left out, so a fill with transparency 80 does not by itself make the file
  // require version 5; readJson puts 80 back when the key is absent.
  if (fill_transparency_ != kDefaultTransparency) {
    style["fill-transparency"] = fill_transparency_;
    version.set_required_version(5);
  }
}

void MixinGElementFillColor::readJson(JsonParser& parser, CoreVersion version, uint32_t /*flags*/,
                                      FillColorMode default_mode, bool fill_object_form) {
  if (parser.has_member("fill-color-mode")) {
    parser.read_enum(fill_color_mode_, "fill-color-mode", false, std::optional(default_mode),
                     enum_names::fill_color_mode());
    if (parser.has_member("fill-color")) {
      if (auto scope = parser.enter("fill-color")) fill_color_.readJson(parser, version);
    }
    // Values beyond a byte would wrap: they are a problem like a wrong type.
    uint64_t transparency = fill_transparency_;
    if (parser.read_uint64(transparency, "fill-transparency", false, uint64_t(kDefaultTransparency))) {
      if (transparency <= 0xFF)
        fill_transparency_ = static_cast<uint8_t>(transparency);
      else
        parser.add_error(JsonParser::kind_wrong_type, "fill-transparency");
    } else if (!parser.has_member("fill-transparency")) {
      // A missing key resets to the default, while a key that is present but unreadable leaves the
      // earlier value.
      fill_transparency_ = kDefaultTransparency;
    }
    return;
  }
  fill_color_mode_ = default_mode;
  // The default mode is carried over by its number and serves when the file names no fill mode, so
  // renumbering either enum changes how such files read.
  FillMode old = static_cast<FillMode>(default_mode);
  if (fill_object_form && parser.has_member("fill")) {
    if (auto scope = parser.enter_optional("fill"))
      parser.read_enum(old, "mode", false, std::optional(old), enum_names::fill_mode());
  } else {
    parser.read_enum(old, "fill-mode", false, std::optional(old), enum_names::fill_mode());
  }
  if (old == FillMode::shaded) {
    // Mode master ignores the colour passed and takes line_color_; a line colour set afterwards
    // arrives through follow_line_color. Going through the setter also opens an undo step and may
    // notify the owner.
    set_fill_color(FillColorMode::master, fill_color_);
  } else {
    // Custom rather than master, because in master the next follow_line_color would fill an
    // element that was stored without a fill.
    fill_color_mode_ = FillColorMode::custom;
    fill_color_ = kEmpty;
  }
}
