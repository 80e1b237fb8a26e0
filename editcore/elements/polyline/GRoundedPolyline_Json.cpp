// The "rounded-polyline" object of the annotation file.

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/enums/EnumNames_Elements.h"
#include "base/json/JsonParser.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

// The oldest file format that knows the element.
constexpr CoreVersion kRequiredVersion = 6;

}  // namespace

// Saves the element as JSON and restores it, each method mirroring the other's keys. Bit 1 of
// flags selects the geometry (corners and closed) in both directions; bit 2 selects the style
// block when writing, while reading takes a style block whenever one is present. Of the corners
// only centres, radii, turn directions and label data are stored, so reading ends by rebuilding
// the derived state. Both methods let GElement handle its part first. A key added to one needs its
// counterpart in the other.
nlohmann::json GRoundedPolyline::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  version_info.set_required_version(kRequiredVersion);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["class"] = "rounded-polyline";
  // A normal polyline leaves the key out; readJson supplies SubClass_Normal for a missing key, so
  // the two defaults must stay equal.
  if (subclass_ != SubClass_Normal) j["sub-class"] = enum_to_string(enum_names::rounded_polyline_sub_class(), subclass_);
  j["side-length-mode"] = enum_to_string(enum_names::rounded_polyline_side_length_mode(), side_length_mode_);
  const NameTable& positions = enum_names::rounded_polyline_label_position();
  const NameTable& edge_positions = enum_names::rounded_polyline_edge_label_position();
  if (flags & 1) {
    nlohmann::json corners = nlohmann::json::array();
    for (const Corner& c : corners_) {
      nlohmann::json o = nlohmann::json::object();
      o["center"] = GPoint::writeJson(c.center);
      o["radius"] = c.radius;
      o["right-turn"] = c.right_turn;
      o["edge-label-position"] = enum_to_string(edge_positions, c.edge_label_position);
      o["radius-label-position"] = enum_to_string(positions, c.radius_label_position);
      o["angle-label-position"] = enum_to_string(positions, c.angle_label_position);
      o["label-edge"] = c.edge_label->writeJson(version_info, flags);
      o["label-radius"] = c.radius_label->writeJson(version_info, flags);
      o["label-angle"] = c.angle_label->writeJson(version_info, flags);
      corners.push_back(std::move(o));
    }
    j["corners"] = std::move(corners);
    j["closed"] = closed_;
  }
  if (flags & 2) {
    nlohmann::json style = nlohmann::json::object();
    style["label-prototype-side"] = side_label_prototype_->writeJson(version_info, flags);
    style["label-prototype-radius"] = radius_label_prototype_->writeJson(version_info, flags);
    style["label-prototype-angle"] = angle_label_prototype_->writeJson(version_info, flags);
    style["edge-label-position"] = enum_to_string(edge_positions, edge_label_position_);
    style["radius-label-position"] = enum_to_string(positions, radius_label_position_);
    style["angle-label-position"] = enum_to_string(positions, angle_label_position_);
    style["color"] = color_.writeJson();
    if (overall_opacity_ != 255) style["overall-opacity"] = overall_opacity_;
    style["line-width"] = line_width_;
    if (line_width_magnification_ != 1) style["line-width-magnification"] = line_width_magnification_;
    j["style"] = std::move(style);
  }
  return j;
}

// Takes the document lock before mutex_ and holds both, with undo steps kept quiet, until the
// return; mutex_ is released first. The result is true even when the corners array is missing.
bool GRoundedPolyline::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  UndoOp quiet = quiet_label_steps();
  auto document = lock_document();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  GElement::readJson(parser, version, flags);
  parser.read_enum(subclass_, "sub-class", false, std::optional<int32_t>(SubClass_Normal),
                   enum_names::rounded_polyline_sub_class());
  // The bar-diameter property outranks the stored sub-class: a file with the property but without
  // the sub-class key first gets SubClass_Normal and then SubClass_Rebar.
  if (has_property("bar-diameter")) subclass_ = SubClass_Rebar;
  parser.read_enum(side_length_mode_, "side-length-mode", false, std::optional<int32_t>(Side_Rebar),
                   enum_names::rounded_polyline_side_length_mode());
  const NameTable& positions = enum_names::rounded_polyline_label_position();
  const NameTable& edge_positions = enum_names::rounded_polyline_edge_label_position();
  if (flags & 1) {
    parser.read_bool(closed_, "closed", false, true);
    // Emptied before the array is entered, so a missing array or one with fewer than two items
    // leaves no corners instead of the old ones.
    corners_.clear();
    if (JsonParserScopePtr array = parser.enter_array_min_size("corners", 2)) {
      const int n = static_cast<int>(parser.current_node().size());
      for (int i = 0; i < n; ++i) {
        JsonParserScopePtr object = parser.enter_element(i);
        if (!object) continue;
        Corner c(this, true);
        parser.read(c.center, "center", true, std::optional<GPoint>());
        parser.read_double(c.radius, "radius", false, 0.0);
        parser.read_bool(c.right_turn, "right-turn", false, true);
        parser.read_enum(c.edge_label_position, "edge-label-position", edge_positions);
        parser.read_enum(c.radius_label_position, "radius-label-position", positions);
        parser.read_enum(c.angle_label_position, "angle-label-position", positions);
        // Ties each label to its key and its text editor. The references reach through c, so c is
        // moved into corners_ only after the loop.
        struct Slot {
          const char* key;
          Label_Dimension& label;
          Interaction_EditText& editor;
        } slots[] = {{"label-edge", *c.edge_label, *c.edge_label_editor},
                     {"label-radius", *c.radius_label, *c.radius_label_editor},
                     {"label-angle", *c.angle_label, *c.angle_label_editor}};
        for (Slot& s : slots) {
          JsonParserScopePtr label = parser.enter_optional(s.key);
          // A label absent from the file stays as the Corner constructor made it, number and
          // editor included.
          if (!label) continue;
          // Saved before reading, because the label's readJson can replace the number.
          const int32_t fresh = s.label.get_id();
          s.label.readJson(parser, version, flags);
          const int32_t id = s.label.get_id();
          // A number this element cannot count past keeps the corner's fresh one.
          if (id < 0 || id == std::numeric_limits<int32_t>::max()) {
            s.label.set_id(fresh);
          } else if (static_cast<uint32_t>(id) + 1 > next_point_id_) {
            // Keeps the counter above the numbers read, so a label made later cannot repeat one:
            // with the counter at 5, a label numbered 7 moves it to 8, while one numbered 3 leaves
            // it alone.
            next_point_id_ = static_cast<uint32_t>(id) + 1;
          }
          // The editor finds its label by number, so it is told only once the number is settled.
          s.editor.set_label(this, s.label.get_id());
        }
        corners_.push_back(std::move(c));
      }
    }
  }
  if (JsonParserScopePtr style = parser.enter_optional("style")) {
    for (const auto& [key, label] : {std::pair{"label-prototype-side", side_label_prototype_},
                                     std::pair{"label-prototype-radius", radius_label_prototype_},
                                     std::pair{"label-prototype-angle", angle_label_prototype_}}) {
      if (JsonParserScopePtr object = parser.enter_optional(key)) label->readJson(parser, version, flags);
    }
    parser.read_enum(edge_label_position_, "edge-label-position", edge_positions);
    parser.read_enum(radius_label_position_, "radius-label-position", positions);
    parser.read_enum(angle_label_position_, "angle-label-position", positions);
    if (parser.has_member("color")) {
      ElementColor c = color_;
      if (JsonParserScopePtr color = parser.enter("color")) c.readJson(parser, version);
      // Taken as set_color takes it, without a step of its own under the lock.
      color_ = c;
      // Comes after the corner labels and prototypes are read, so the colour is applied to what
      // the file gave them.
      labels_follow_color();
    }
    parser.read_uint8(overall_opacity_, "overall-opacity");
    parser.read_double(line_width_, "line-width");
    parser.read_double(line_width_magnification_, "line-width-magnification", false, 1.0);
  }
  update_outline_width();
  if (has_property("bar-diameter")) {
    const MetaProperty p = get_property("bar-diameter");
    if (p.has_value()) bar_diameter_ = p.get_double_or(bar_diameter_);
  }
  // Tangent points and angles are not in the file. They are recomputed here, once centres, radii,
  // closed_ and the bar diameter are set and the reference transform is refreshed.
  refresh_reference_transform();
  recompute_all();
  needs_redraw();
  return true;
}
