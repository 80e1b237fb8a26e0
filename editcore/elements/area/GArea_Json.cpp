// GArea: its object in the annotation file and its outline in DXF drawings.

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/element/DxfSink.h"
#include "editcore/element/ElementHost.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"

namespace {

// Writes the area to its JSON object, restores it from there, and hands its border to DXF as plane
// coordinates. Bit 1 of the flags covers the points with their edge labels; on writing, kStyleBits
// covers the two other labels, the style and the edge prototype. Reading goes from the border
// through the prototype and the style to the area and perimeter labels, since later steps use what
// earlier ones set. Label changes run under the mutex with updating_labels_ raised. Reading ends
// by laying the labels out and settling which one is active.
constexpr uint32_t kStyleBits = 0x4FE;

// A stored coordinate that is NaN or beyond the file limit reads as 0.
double usable_coordinate(double v) {
  // NaN needs its own test because a comparison with it is false; an infinity already fails the
  // limit.
  return std::isnan(v) || std::fabs(v) > JsonParser::kMaxPointCoordinate ? 0 : v;
}

// A label's object. Its id is its index in the area, given anew on reading
// as the point ids are; the file keeps the 0 it has always held there, so
// that reading and writing again gives the same file.
nlohmann::json label_object(const Label_Dimension& label, FileVersionInfo& version_info, uint32_t flags) {
  nlohmann::json j = label.writeJson(version_info, flags);
  if (j.contains("id")) j["id"] = 0;
  return j;
}

}  // namespace

nlohmann::json GArea::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  nlohmann::json j = GElement::writeJson(version_info, flags);
  // Set after the base has written, so "area" stands even if the base wrote a class too.
  j["class"] = "area";
  if (flags & 1) {
    nlohmann::json pts = nlohmann::json::array();
    for (const auto& p : points_) {
      nlohmann::json point = GPoint::writeJson(p.pos);
      point["edge-label"] = label_object(*p.edge_label, version_info, flags);
      pts.push_back(std::move(point));
    }
    j["pts"] = std::move(pts);
  }
  // kStyleBits does not contain bit 1, so flags of 1 give points and edge labels without any
  // style.
  if (flags & kStyleBits) {
    j["label"] = label_object(*area_label_, version_info, flags);
    j["label-perimeter"] = label_object(*perimeter_label_, version_info, flags);
    nlohmann::json style = nlohmann::json::object();
    style["color"] = color_.writeJson();
    style["line-width"] = line_width_;
    if (line_width_magnification_ != 1.0) style["line-width-magnification"] = line_width_magnification_;
    // Receives both objects and so must run before style is moved into j.
    MixinGElementFillColor::writeJson(j, style, version_info, flags, false, false);
    j["style"] = std::move(style);
    j["side-length-label-style-prototype"] = edge_label_prototype_->writeJson(version_info, flags);
  }
  return j;
}

bool GArea::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  // Lives until the function returns and so spans the label changes below.
  UndoOp quiet = quiet_label_steps();
  const bool legacy = version == kFirstFormatVersion;
  GElement::readJson(parser, version, flags);
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_labels_;
    if (flags & 1) {
      // If "pts" cannot be entered, the present border stays: listeners and points are dropped
      // only inside this branch.
      if (JsonParserScopePtr pts = parser.enter_array_min_size("pts", 3)) {
        for (auto& p : points_) p.label_listener.reset();
        points_.clear();
        const int n = static_cast<int>(parser.current_node().size());
        for (int i = 0; i < n; ++i) {
          JsonParserScopePtr entry = parser.enter_element(i);
          CtrlPoint point;
          // The counter is not restarted, so new ids differ from those just dropped.
          point.id = next_new_point_id_++;
          if (entry) {
            GPoint pos(0, 0);
            // A failed read may leave one coordinate set, so both go back to 0.
            if (!parser.read_raw(parser.current_node(), pos)) pos = GPoint(0, 0);
            point.pos = GPoint(usable_coordinate(pos.x), usable_coordinate(pos.y));
            if (JsonParserScopePtr edge = parser.enter_optional("edge-label")) {
              std::string class_name;
              if (parser.read_required_string(class_name, "class") && class_name == "dimension") {
                point.edge_label = new_label(label_types().edge);
                point.edge_label->readJson(parser, version, flags);
                if (point.edge_label->is_active()) active_label_ = point.id;
              }
            }
          }
          // Covers a missing label, one of another class and an entry that could not be entered.
          // writeJson() and draw() use the label without a null check, so a point must not be
          // stored without one.
          if (!point.edge_label) point.edge_label = new_label(label_types().edge);
          bind_point(point);
          points_.push_back(std::move(point));
        }
      }
    }
    if (JsonParserScopePtr prototype = parser.enter_optional("side-length-label-style-prototype"))
      edge_label_prototype_->readJson(parser, version, flags);
    // The edge size has no member of its own here; it comes from the prototype, whether that was
    // just read or kept.
    edge_font_size_ = edge_label_prototype_->get_font_base_size();
    --updating_labels_;
  }
  initLabel();
  layout_labels();
  update_self_intersection();
  update_measurements();
  if (JsonParserScopePtr style = parser.enter_optional("style")) {
    if (parser.has_member("color")) {
      // Problems recorded before the colour are no reason to drop it.
      const size_t before = parser.get_problems().size();
      // Parsed into a local, so a colour that fails half way leaves the element's own untouched.
      ElementColor c = ElementColor::from_index(0);
      if (JsonParserScopePtr color = parser.enter("color")) c.readJson(parser, version);
      if (parser.get_problems().size() == before) set_color(c);
    } else if (legacy) {
      int32_t index = 0;
      if (parser.has_member("color-id") && parser.read_int(index, "color-id")) set_color(ElementColor::from_index(index));
    }
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    MixinGElementFillColor::readJson(parser, version, flags, FillColorMode::master, false);
    parser.read_double(line_width_, "line-width");
    parser.read_double(line_width_magnification_, "line-width-magnification");
    parser.read_double(outline_width_, "outline-width");
  }
  // Label distances follow style changes, so they are renewed once the widths are in.
  update_label_distances();
  std::shared_ptr<Label_Dimension> area_label, perimeter_label;
  if (JsonParserScopePtr object = parser.enter_optional("label")) {
    std::string class_name;
    if (parser.read_required_string(class_name, "class")) {
      // Only the first format may hold plain text here; in a later one it is ignored and the
      // present area label stays.
      if (class_name == "text" && legacy) {
        std::string text;
        if (parser.read_required_string(text, "text")) {
          area_label = new_label(label_types().area);
          area_label->set_text_mode(true);
          area_label->set_text(text);
        }
      } else if (class_name == "dimension") {
        area_label = new_label(label_types().area);
        area_label->readJson(parser, version, flags);
      }
    }
  }
  bool perimeter_present = false;
  if (JsonParserScopePtr object = parser.enter_optional("label-perimeter")) {
    // Set before the class is checked: an unusable object keeps the present perimeter label as it
    // is, and only a missing one hides it below.
    perimeter_present = true;
    std::string class_name;
    if (parser.read_required_string(class_name, "class") && class_name == "dimension") {
      perimeter_label = new_label(label_types().perimeter);
      perimeter_label->readJson(parser, version, flags);
    }
  }
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_labels_;
    if (area_label) {
      area_label->setEditCore(get_edit_core());
      area_label_listener_.reset();
      area_label_ = area_label;
    }
    if (area_label_->is_active()) active_label_ = 0;
    if (perimeter_label) {
      perimeter_label->setEditCore(get_edit_core());
      perimeter_label_listener_.reset();
      perimeter_label_ = perimeter_label;
    }
    if (!perimeter_present) {
      perimeter_label_->set_hidden(true);
      // Uses the colour read from the style above, so this must stay after that block.
      perimeter_label_->set_text_color(color_);
    }
    // Comes last, so with several active labels active_label_ ends at -1, then 0, then the last
    // active edge; resolve_active_labels() settles the rest.
    if (perimeter_label_->is_active()) active_label_ = -1;
    --updating_labels_;
  }
  initLabel();
  layout_labels();
  resolve_active_labels();
  needs_redraw();
  return true;
}

void GArea::resolve_active_labels() {
  const auto labels = all_labels();
  int active = 0;
  for (const auto& l : labels) active += l->is_active() ? 1 : 0;
  // One active label or none is left alone. With the area label and one edge active the count is
  // 2: both are cleared, active_label_ is still 0, and the search below starts at the first edge.
  // If no edge lacks a value, no label stays active.
  if (active < 2) return;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    ++updating_labels_;
    for (const auto& l : labels) l->set_active(false);
    --updating_labels_;
  }
  // Called with this function's lock released, since it can reach activate_label(), which notifies
  // and calls the UI.
  on_dimension_value_set();
}

void GArea::write_dxf(DxfSink& sink, double /*tolerance*/) const {
  ElementHost* host = get_edit_core();
  const int32_t reference_id = get_reference_id();
  if (!host || reference_id == 0) return;
  const auto element = host->get_element_by_id(reference_id);
  const auto* reference = dynamic_cast<const GElement_Reference*>(element.get());
  // A reference that is not valid has a plane in meaningless units, or none;
  // the points are mapped as the reference itself maps them.
  if (!reference || !reference->is_valid()) return;
  std::vector<std::pair<double, double>> out;
  for (const GPoint& p : get_points()) {
    const GPoint q = reference->image_to_plane(p.x, p.y);
    // One point that does not map drops the whole outline, rather than exporting a border with a
    // corner missing.
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
    out.emplace_back(q.x, q.y);
  }
  if (out.empty()) return;
  sink.add_lwpolyline(out, true);
}
