// GFreehand: its object in the annotation file and its strokes in DXF drawings.

#include <cmath>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/DxfSink.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/fileformat/FileVersionInfo.h"
#include "editcore/geometry/BezierFlattening.h"

namespace {

// Bits of the flags argument of writeJson and readJson. A stroke's style is written under the
// geometry bit alone but read back only when both bits are set, so flags 1 restores the curves in
// the default style.
constexpr uint32_t kFreehandGeometry = 1;
constexpr uint32_t kFreehandStyle = 2;

// The segments of a "bezier" array: each shares its first point with the
// previous segment's last; points left over at the end make no segment.
BezierPath freehand_segments(const std::vector<GPoint>& points) {
  BezierPath segments;
  // Adding on the left keeps the unsigned test correct for short lists, where size() - 3 would
  // wrap around. With 7 points, k = 0 and k = 1 pass (3 < 7, 6 < 7) and give two segments; with 6
  // points only k = 0 passes and the last two points are dropped.
  for (size_t k = 0; 3 * k + 3 < points.size(); ++k)
    segments.push_back({points[3 * k], points[3 * k + 1], points[3 * k + 2], points[3 * k + 3]});
  return segments;
}

}  // namespace

nlohmann::json GFreehand::write_stroke_style(const Stroke& stroke) {
  nlohmann::json style = nlohmann::json::object();
  style["color"] = stroke.color.writeJson();
  style["line-width"] = stroke.line_width;
  style["outline-width"] = stroke.outline_width;
  // The member is left out for a solid line; read_stroke_style then falls back to a
  // default-constructed LinePattern, so the two must keep agreeing.
  if (!stroke.line_pattern.is_solid()) style["line-pattern"] = stroke.line_pattern.writeJson();
  return style;
}

void GFreehand::read_stroke_style(Stroke& stroke, JsonParser& parser, CoreVersion version) {
  // Unlike the widths and the pattern, a missing colour is not reset: the stroke keeps the one it
  // came in with.
  if (JsonParserScopePtr color = parser.enter_optional("color")) stroke.color.readJson(parser, version);
  stroke.line_width = 4.0;
  parser.read_double(stroke.line_width, "line-width", false, 4.0);
  stroke.outline_width = 1.0;
  parser.read_double(stroke.outline_width, "outline-width", false, 1.0);
  // A negative width counts by its magnitude: -3 in the file becomes 3.
  stroke.line_width = std::fabs(stroke.line_width);
  stroke.outline_width = std::fabs(stroke.outline_width);
  // The stroke may already carry the pattern of the document's default, which would otherwise
  // survive in a stroke saved without one.
  stroke.line_pattern = LinePattern();
  if (JsonParserScopePtr pattern = parser.enter_optional("line-pattern")) stroke.line_pattern.readJson(parser);
}

nlohmann::json GFreehand::writeJson(FileVersionInfo& version_info, uint32_t flags) const {
  nlohmann::json j = GElement::writeJson(version_info, flags);
  j["class"] = "freehand";
  // Held to the end, so the strokes and the prototype are written from the same state.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (flags & kFreehandGeometry) {
    nlohmann::json strokes = nlohmann::json::array();
    for (const Stroke& s : strokes_) {
      nlohmann::json bezier = nlohmann::json::array();
      // Only the first segment's start point is stored, so n segments give 3n + 1 points: two
      // segments, 7 points. A later segment's p0 is taken on reading from the p3 before it.
      if (!s.segments.empty()) bezier.push_back(GPoint::writeJson(s.segments.front().p0));
      for (const CubicBezier& b : s.segments) {
        bezier.push_back(GPoint::writeJson(b.p1));
        bezier.push_back(GPoint::writeJson(b.p2));
        bezier.push_back(GPoint::writeJson(b.p3));
      }
      nlohmann::json stroke = nlohmann::json::object();
      stroke["bezier"] = std::move(bezier);
      stroke["style"] = write_stroke_style(s);
      strokes.push_back(std::move(stroke));
    }
    j["strokes"] = std::move(strokes);
  }
  if (flags & kFreehandStyle) j["stroke-style-prototype"] = write_stroke_style(stroke_style_prototype_);
  return j;
}

// Replaces the strokes only if the array is present and can be entered; otherwise the current ones
// stay.
bool GFreehand::readJson(JsonParser& parser, CoreVersion version, uint32_t flags) {
  GElement::readJson(parser, version, flags);
  if (flags & kFreehandGeometry) {
    const nlohmann::json& node = parser.current_node();
    const auto member = node.is_object() ? node.find("strokes") : node.end();
    // An element without strokes is written with an empty array; it reads back as such.
    const bool empty = node.is_object() && member != node.end() && member->is_array() && member->empty();
    JsonParserScopePtr strokes = empty ? nullptr : parser.enter_array_min_size("strokes", 1);
    if (empty || strokes) {
      // Every stroke's default style is looked up before the mutex is taken.
      const Stroke style = new_stroke_style();
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      // The strokes own their toggles, so these must be moved out before clear() destroys them.
      for (Stroke& s : strokes_) retired_toggles_.push_back(std::move(s.toggle_interaction));
      strokes_.clear();
      // With an empty array the parser was never moved into it, so current_node() is still the
      // element's object and its size would count members, not strokes.
      const int n = empty ? 0 : static_cast<int>(parser.current_node().size());
      for (int i = 0; i < n; ++i) {
        JsonParserScopePtr entry = parser.enter_element(i);
        if (!entry) continue;
        std::vector<GPoint> points;
        if (JsonParserScopePtr bezier = parser.enter_array("bezier")) {
          const int m = static_cast<int>(parser.current_node().size());
          for (int k = 0; k < m; ++k) {
            GPoint p(0, 0);
            // An unreadable point is kept as (0, 0), since leaving it out would shift all later
            // points into the wrong control positions.
            if (!parser.read_raw(parser.current_node()[static_cast<size_t>(k)], p)) p = GPoint(0, 0);
            points.push_back(p);
          }
        }
        // Fewer than four points make no segment: nothing to draw or write back.
        const BezierPath segments = freehand_segments(points);
        // After a skipped entry, stroke numbers run behind i, which is why the style below goes to
        // strokes_.back().
        if (segments.empty()) continue;
        add_stroke_locked(segments, style);
        if (flags & kFreehandStyle)
          if (JsonParserScopePtr object = parser.enter_optional("style")) read_stroke_style(strokes_.back(), parser, version);
      }
      update_click_areas_locked();
    }
  }
  if (flags & kFreehandStyle) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (JsonParserScopePtr object = parser.enter_optional("stroke-style-prototype"))
      read_stroke_style(stroke_style_prototype_, parser, version);
  }
  needs_redraw();
  return true;
}

void GFreehand::write_dxf(DxfSink& sink, double tolerance) const {
  auto* core = dynamic_cast<EditCore*>(get_edit_core());
  if (!core || core->count_references() != 1) return;
  const auto references = core->get_references();
  if (references.size() != 1) return;
  const auto* reference = dynamic_cast<const GElement_Reference*>(references.begin()->get());
  // A reference that is not valid has a plane in meaningless units, or none.
  if (!reference || !reference->is_valid()) return;
  const PlaneTransform& transform = reference->get_plane_transform();
  // Works on copies, so the element keeps its image coordinates and the mutex is free during
  // flattening and output.
  std::vector<BezierPath> strokes;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const Stroke& s : strokes_) strokes.push_back(s.segments);
  }
  for (BezierPath& segments : strokes) {
    for (CubicBezier& b : segments) {
      // Mapping comes before flattening, so the tolerance applies in plane units rather than
      // pixels.
      b.p0 = transform.image_to_plane(b.p0);
      b.p1 = transform.image_to_plane(b.p1);
      b.p2 = transform.image_to_plane(b.p2);
      b.p3 = transform.image_to_plane(b.p3);
    }
    std::vector<std::pair<double, double>> out;
    for (const GPoint& p : flatten_bezier_path(segments, tolerance)) {
      // One point without a finite plane position drops its whole stroke; the other strokes are
      // still written.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        out.clear();
        break;
      }
      out.emplace_back(p.x, p.y);
    }
    if (!out.empty()) sink.add_lwpolyline(out, false);
  }
}
