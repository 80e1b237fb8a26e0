// GEllipse: its object in the annotation file.

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/core/VNError_ParseError.h"
#include "base/json/JsonParser.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/geometry/PointMath.h"

namespace {

// A stored centre coordinate that is NaN or beyond the limit reads as 0.
double ellipse_center_coordinate(double v) {
  return std::isnan(v) || std::fabs(v) > GEllipse::kMaxCenterCoordinate ? 0 : v;
}

}  // namespace

nlohmann::json GEllipse::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["class"] = "ellipse";
  if (flags & 1) {
    j["center"] = GPoint::writeJson(center_);
    j["axis1"] = GPoint::writeJson(GPoint(direction_));
    j["axis1-length"] = length1_;
    j["axis2-length"] = length2_;
  }
  if (flags & 2) {
    j["show-border"] = show_border_;
    j["fill-background"] = fill_background_;
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    style["line-width"] = line_width_;
    if (!(line_width_magnification_ == 1.0)) style["line-width-magnification"] = line_width_magnification_;
    if (!line_pattern_.is_solid()) style["line-pattern"] = line_pattern_.writeJson();
    MixinGElementFillColor::writeJson(j, style, version_info, flags, false, false);
    j["style"] = std::move(style);
  }
  return j;
}

bool GEllipse::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  GElement::readJson(parser, version, flags);
  if (flags & 1) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    GPoint c = center_;
    parser.read_point(c, "center", true);
    center_ = GPoint(ellipse_center_coordinate(c.x), ellipse_center_coordinate(c.y));
    GVector axis = direction_;
    const bool axis_read = parser.read_vector(axis, "axis1", true);
    parser.read_double(length1_, "axis1-length", true);
    parser.read_double(length2_, "axis2-length", true);
    if (axis_read) {
      // The direction is kept a unit vector; its stored length goes into
      // both half axes, so the curve stays the one the file describes.
      double l = 0;
      const GVector unit = stored_unit_direction(axis, !parser.get_exact_coordinates(), l);
      if (l > 0) {
        direction_ = unit;
        length1_ *= l;
        length2_ *= l;
      } else {
        parser.add_error_detail(std::make_shared<VNError_ParseError>("axis1 is no direction"));
        direction_ = GVector(1, 0);
      }
    }
  }
  if (flags & 2) {
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      parser.read_bool(show_border_, "show-border", false, true);
      parser.read_bool(fill_background_, "fill-background", false, false);
    }
    if (JsonParserScopePtr style = parser.enter_optional("style")) {
      if (parser.has_member("color")) {
        ElementColor c = ElementColor::from_index(0);
        if (JsonParserScopePtr color = parser.enter("color")) c.readJson(parser, version);
        set_color(c);
      }
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      parser.read_double(line_width_, "line-width");
      parser.read_double(line_width_magnification_, "line-width-magnification");
      LinePattern pattern;
      if (JsonParserScopePtr p = parser.enter_optional("line-pattern")) pattern.readJson(parser);
      line_pattern_ = pattern;
      MixinGElementFillColor::readJson(parser, version, flags, FillColorMode::master, false);
    }
    update_outline_width();
  }
  needs_redraw();
  return true;
}
