// GPerspectiveLine: its object in the annotation file.

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/core/VNError_ParseError.h"
#include "base/json/JsonParser.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/Interaction_DragPoint.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionValueOf.h"

// Stores the line as one JSON object and rebuilds it from one. Geometry goes out as point 0, the
// direction and the distances rather than as point positions, so reading has to recompute the
// positions. Flag bit 1 selects geometry and offset, bit 2 colour, widths and grid; the point list
// is written whatever the flags. Reading swaps the old points out, adds new ones from the list,
// then restores positions, ends, label anchors and values in that order, and applies the style
// last.
nlohmann::json GPerspectiveLine::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["class"] = "perspective-line";
  if (flags & 1) {
    j["pt-zero"] = GPoint::writeJson(points_.empty() ? GPoint(0, 0) : points_[0].position);
    j["direction"] = GPoint::writeJson(GPoint(direction_));
    if (offset_) j["offset"] = offset_->writeJson();
  }
  // The array order is the list position, and reading numbers the points by it: ids 0, 1, 2, 3 and
  // 5 come back as 0 to 4.
  nlohmann::json pts = nlohmann::json::array();
  for (const auto& p : points_) {
    nlohmann::json point = nlohmann::json::object();
    point["distance"] = p.distance;
    point["label"] = p.label->writeJson(version_info, flags);
    pts.push_back(std::move(point));
  }
  j["pts"] = std::move(pts);
  if (flags & 2) {
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    style["line-width"] = line_width_;
    if (!(line_width_magnification_ == 1.0)) style["line-width-magnification"] = line_width_magnification_;
    j["style"] = std::move(style);
    const auto& names = rectref_grid_visibility_names();
    const auto it = names.find(grid_visibility_);
    j["grid"] = nlohmann::json{{"visibility", it == names.end() ? std::string() : it->second}};
  }
  return j;
}

bool GPerspectiveLine::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  // Held until the return, because labels are created, read and reformatted all through the
  // function and none of that may add undo steps of its own.
  UndoOp quiet = quiet_label_steps();
  GElement::readJson(parser, version, flags);
  GPoint zero(0, 0);
  double scale = 1;
  if (flags & 1) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!points_.empty()) zero = points_[0].position;
    parser.read_point(zero, "pt-zero", true);
    GPoint d(direction_.x, direction_.y);
    if (parser.read_point(d, "direction", true)) {
      // The direction is kept a unit vector; its stored length goes into the
      // distances, so every point stays where the file puts it.
      double l = 0;
      const GVector unit = stored_unit_direction(d.to_vector(), !parser.get_exact_coordinates(), l);
      if (l > 0) {
        direction_ = unit;
        // With a stored direction of (3, 4) the length is 5: the unit becomes (0.6, 0.8) and a
        // stored distance of 10 becomes 50, which is still the offset (30, 40) from point 0.
        scale = l;
      } else {
        parser.add_error_detail(std::make_shared<VNError_ParseError>("direction is no direction"));
        direction_ = GVector(1, 0);
      }
    }
    if (!(vector_length(direction_) > 0)) direction_ = GVector(1, 0);
    // Cleared first, so an object without an offset removes the one the line had.
    offset_.reset();
    if (JsonParserScopePtr offset = parser.enter_optional("offset")) {
      offset_ = std::make_shared<Dimension>(UnitClass::Length, DimensionFormat());
      offset_->readJson(parser, version);
    }
  }
  std::vector<PerspectiveLinePoint> old;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The list is emptied under the mutex, but the interactions are ended after its release, on
    // the swapped-out copies. From here the point ids start again at 0.
    old.swap(points_);
  }
  for (const auto& p : old) end_point_interactions(p);
  old.clear();
  std::vector<double> distances;
  if (JsonParserScopePtr pts = parser.enter_array_min_size("pts", 3)) {
    const int n = static_cast<int>(parser.current_node().size());
    for (int i = 0; i < n; ++i) {
      // A point is added for each array entry, even one whose distance or label cannot be read, so
      // id, list position and index into distances stay equal.
      add_measurement_point(i);
      double distance = 0;
      if (JsonParserScopePtr element = parser.enter_element(i)) {
        parser.read_double(distance, "distance", true);
        if (JsonParserScopePtr object = parser.enter("label")) {
          std::string class_name;
          if (parser.read_required_string(class_name, "class") && class_name == "dimension") {
            const auto label = get_label_dimension(i);
            label->readJson(parser, version, flags);
            // A master value shows as reading shows it, so that it is written again as read.
            if (const auto dim = label->get_dimension(0)) dim->set_format(dim->format());
            label->set_parent(this);
            label->set_id(i);
          }
        }
      }
      // Distances count from point 0, so its own is 0 by definition and a stored one is ignored.
      distances.push_back(i == 0 ? 0 : distance * scale);
    }
  }
  if (get_num_points() < 3) {
    // Every operation needs points 0 to 2: the new line's four points come back.
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      points_.clear();
    }
    for (int id = 0; id < 4; ++id) add_measurement_point(id);
    get_label_dimension(0)->get_dimension(0)->set_value(defined_value_of(UnitClass::Length, 0.0));
    distances.assign(4, 0.0);
  }
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (flags & 1) {
      points_[0].position = zero;
      for (size_t i = 0; i < points_.size(); ++i) points_[i].distance = i < distances.size() ? distances[i] : 0;
      rebuild_positions_locked();
    } else {
      // Without the geometry bit the stored distances are dropped and the points collapse onto (0,
      // 0), so the line has no extent until something places them.
      for (auto& p : points_) {
        p.position = GPoint(0, 0);
        p.distance = 0;
      }
    }
    update_ends_locked();
    for (int i = 0; i < static_cast<int>(points_.size()); ++i) place_label_locked(i);
  }
  update_values();
  needs_redraw();
  if (flags & 2) {
    if (JsonParserScopePtr style = parser.enter_optional("style")) {
      if (parser.has_member("color")) {
        ElementColor c = get_color();
        if (JsonParserScopePtr color = parser.enter_optional("color")) c.readJson(parser, version);
        set_color(c);
      } else if (version == kFirstFormatVersion) {
        int32_t index = 0;
        if (parser.has_member("color-id") && parser.read_int(index, "color-id")) set_color(ElementColor::from_index(index));
      }
      // Taken only after set_color, since setters open their undo step before they lock.
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      parser.read_double(line_width_, "line-width");
      parser.read_double(line_width_magnification_, "line-width-magnification", false, 1.0);
      parser.read_double(outline_width_, "outline-width");
    }
    derive_outline_width_after_read();
    if (JsonParserScopePtr grid = parser.enter_optional("grid")) {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      parser.read_enum(grid_visibility_, "visibility", false,
                       std::optional<GRectRef::GridVisibility>(GRectRef::grid_if_active),
                       rectref_grid_visibility_names());
    }
  }
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The style block may have changed the widths since the first placement, so the labels are
    // anchored again.
    for (int i = 0; i < static_cast<int>(points_.size()); ++i) place_label_locked(i);
  }
  return true;
}
