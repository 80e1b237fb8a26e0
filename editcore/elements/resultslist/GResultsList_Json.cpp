// GResultsList: the "results-list" object of the annotation file.

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/fileformat/FileVersionInfo.h"

namespace {

// Writes and reads a list's anchor and style; the flag bits choose which of the two groups the
// writer emits. A magnification of 1 and an automatic background are left out on writing, and the
// reader restores exactly those values when the keys are missing, so both sides must change
// together. The reader parses into local variables first and stores them under the list's mutex
// afterwards, so this code does not hold that mutex while parsing.
constexpr uint32_t kListJsonGeometry = 1;
constexpr uint32_t kListJsonStyle = 2;

}  // namespace

nlohmann::json GResultsList::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  version_info.set_required_version(4);
  nlohmann::json j = GElement::writeJson(version_info, flags);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  j["class"] = "results-list";
  if (flags & kListJsonGeometry) j["position"] = GPoint::writeJson(anchor_);
  if (flags & kListJsonStyle) {
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    // A missing key is how the file says that the background is automatic: readJson then calls
    // set_auto_background_color. A written key also asks for version 11, where a list without one
    // asks for 4.
    if (explicit_background_) {
      style["background-color"] = background_color_.writeJson();
      version_info.set_required_version(11);
    }
    style["line-width"] = line_width_;
    if (line_width_magnification_ != 1.0) style["line-width-magnification"] = line_width_magnification_;
    style["font-base-size"] = font_base_size_;
    if (font_magnification_ != 1.0) style["font-magnification"] = font_magnification_;
    j["style"] = std::move(style);
  }
  return j;
}

bool GResultsList::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  GElement::readJson(parser, version, flags);
  if (flags & kListJsonGeometry) {
    GPoint anchor = get_anchor();
    parser.read_point(anchor, "position", true);
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    anchor_ = anchor;
  }
  if (auto style = parser.enter("style")) {
    if (auto color_scope = parser.enter("color")) {
      ElementColor color = get_color();
      color.readJson(parser, version);
      set_color(color);
    }
    bool has_background = false;
    ElementColor background = ElementColor::from_index(0);
    if (auto background_scope = parser.enter_optional("background-color")) {
      background.readJson(parser, version);
      has_background = true;
    }
    if (has_background) {
      set_background_color(background);
    } else {
      set_auto_background_color();
    }
    // The magnifications start from 1 and not from the current fields, because the writer omits
    // them at 1. A list at 2.0 that reads a style without the key must return to 1.0.
    double line_width = get_line_width(), lwm = 1.0, font = get_font_base_size(), font_mag = 1.0;
    parser.read_double(line_width, "line-width", true);
    parser.read_double(lwm, "line-width-magnification", false, 1.0);
    parser.read_double(font, "font-base-size", true);
    parser.read_double(font_mag, "font-magnification", false, 1.0);
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      line_width_ = line_width;
      line_width_magnification_ = lwm;
      font_base_size_ = font;
      font_magnification_ = font_mag;
    }
    // Has to follow the block above, or it would work from the old line width.
    update_outline_width();
  }
  needs_redraw();
  return true;
}
