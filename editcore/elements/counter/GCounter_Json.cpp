// GCounter: the "counter" object of the annotation file.

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Elements.h"
#include "base/json/JsonParser.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/fileformat/FileVersionInfo.h"

namespace {

// Bits of the flags argument: 1 adds the position, 2 the style object, so 3 covers both. With
// neither bit, the number and the identity are still written.
constexpr uint32_t kCounterJsonGeometry = 1;
constexpr uint32_t kCounterJsonStyle = 2;

}  // namespace

// The base object comes first, and the counter's own keys are added to it under the mutex. Start
// value, shape, the two magnifications and draw mode are left out when they equal the default that
// readJson passes, so such a default has to change in both methods together.
nlohmann::json GCounter::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  version_info.set_required_version(4);
  nlohmann::json j = GElement::writeJson(version_info, flags);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  j["class"] = "counter";
  if (flags & kCounterJsonGeometry) j["position"] = GPoint::writeJson(position_);
  j["counter"] = number_;
  if (start_value_ != 1) j["start_value"] = start_value_;
  if (shape_ != kCircle) {
    j["shape"] = enum_to_string(enum_names::counter_shape(), shape_);
    // The dot asks for version 7, the pentagon and the star for 8; square and triangles stay with
    // the 4 asked for at the top.
    if (shape_ == kDot) version_info.set_required_version(7);
    if (shape_ == kPentagon || shape_ == kStar5) version_info.set_required_version(8);
  }
  // The tag text is not written: readJson leaves it empty, and get_counter_tag computes an empty
  // text on demand.
  j["id-type"] = enum_to_string(enum_names::counter_id_type(), counter_tag_.id_type);
  j["id-name"] = counter_tag_.id_name;
  if (flags & kCounterJsonStyle) {
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    style["line-width"] = line_width_;
    if (line_width_magnification_ != 1.0) style["line-width-magnification"] = line_width_magnification_;
    style["font-base-size"] = font_base_size_;
    if (font_magnification_ != 1.0) style["font-magnification"] = font_magnification_;
    if (draw_mode_ != kModeFilledBkgColor) style["draw-mode"] = enum_to_string(enum_names::counter_draw_mode(), draw_mode_);
    j["style"] = std::move(style);
  }
  return j;
}

// Values are parsed into locals first and then stored in one go, so the mutex is never held while
// the parser works.
bool GCounter::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  GElement::readJson(parser, version, flags);
  if (flags & kCounterJsonGeometry) {
    GPoint p(0, 0);
    parser.read_point(p, "position", true);
    set_point(0, p);
  }
  // Numbers outside 32 bits are damaged: refused, the defaults stay.
  int32_t number = 1;
  parser.read_in_range(number, "counter", true);
  int32_t start = 1;
  parser.read_in_range(start, "start_value", false, std::optional<int32_t>(1));
  int32_t shape = kCircle;
  parser.read_enum(shape, "shape", false, std::optional<int32_t>(kCircle), enum_names::counter_shape());
  int32_t id_type = kIdTag;
  parser.read_enum(id_type, "id-type", false, std::optional<int32_t>(kIdTag), enum_names::counter_id_type());
  std::string id_name;
  parser.read_string(id_name, "id-name");
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    number_ = number;
    start_value_ = start;
    shape_ = shape;
    counter_tag_ = CounterTag{id_type, id_name, ""};
  }
  if (auto style = parser.enter("style")) {
    if (auto color_scope = parser.enter("color")) {
      // Handed over with the mutex free, because set_color opens its undo step before it locks.
      ElementColor color = ElementColor::from_index(0);
      color.readJson(parser, version);
      set_color(color);
    }
    double line_width = 3.0, lwm = 1.0, font = 1.0, font_mag = 1.0;
    int32_t mode = kModeFilledBkgColor;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      // Width and font size start from the counter's current values; the magnifications start from
      // 1, which is what their absence in the file means.
      line_width = line_width_;
      font = font_base_size_;
    }
    parser.read_double(line_width, "line-width", true);
    parser.read_double(lwm, "line-width-magnification", false, 1.0);
    parser.read_double(font, "font-base-size", true);
    parser.read_double(font_mag, "font-magnification", false, 1.0);
    parser.read_enum(mode, "draw-mode", false, std::optional<int32_t>(kModeFilledBkgColor),
                     enum_names::counter_draw_mode());
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Stored directly, since the public setters open undo steps, and those for magnifications and
    // draw mode would also reach the other members of a listed counter's group.
    line_width_ = line_width;
    line_width_magnification_ = lwm;
    font_base_size_ = font;
    font_magnification_ = font_mag;
    draw_mode_ = mode;
  }
  update_outline_width();
  needs_redraw();
  return true;
}
