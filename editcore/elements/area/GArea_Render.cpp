// GArea: snapshots, the stroke, dashes and inset fill built on the render
// workers, and drawing.

#include <algorithm>
#include <cmath>
#include <sstream>

#include <clipper.hpp>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "editcore/element/ElementHost.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/elements/area/GAreaRenderData.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/geometry/Polygon.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/LinePattern.h"

namespace {

constexpr double kScale = ClipperDrawData::kScale;
constexpr double kDashFactor = 3.75;
constexpr double kGapFactor = 2.5;

// The open path a-b, when both ends can be held in Clipper's integers.
void add_segment(ClipperLib::ClipperOffset& offsetter, const GPoint& a, const GPoint& b, ClipperLib::EndType end) {
  ClipperLib::Path path(2);
  if (!ClipperDrawData::to_clipper(a, path[0]) || !ClipperDrawData::to_clipper(b, path[1])) return;
  offsetter.AddPath(path, ClipperLib::jtRound, end);
}

std::string points_text(const std::vector<GArea::CtrlPoint>& points) {
  std::ostringstream s;
  s << "NPoints:" << points.size() << ' ';
  for (size_t i = 0; i < points.size(); ++i) s << "p[" << i << "]=" << points[i].pos.x << ';' << points[i].pos.y << ' ';
  return s.str();
}

std::string point_text(const GPoint& p) {
  std::ostringstream s;
  s << p.x << ';' << p.y;
  return s.str();
}

// The solid run so far as separate round-capped segments; with round joins
// that is the same outline as the run as one path.
void add_run(ClipperLib::ClipperOffset& offsetter, std::vector<GPoint>& run, CrashLogContext& context) {
  for (size_t i = 0; i + 1 < run.size(); ++i) add_segment(offsetter, run[i], run[i + 1], ClipperLib::etOpenRound);
  run.clear();
  context.add("add boundary_path");
}

// The dashes of one edge p-q, the pattern state (phase 0 dash, 1 gap, and
// the part of it used) running on from the previous dashed edge.
void add_dashed_edge(ClipperLib::ClipperOffset& offsetter, const GPoint& p, const GPoint& q, const double lengths[2],
                     int& phase, double& used, CrashLogContext& context) {
  const double l = point_distance(p, q);
  std::ostringstream line;
  line << "dotted " << point_text(p) << ' ' << point_text(q) << " len=" << l;
  context.add(line.str());
  if (!(l > 0) || !std::isfinite(l) || !(lengths[0] > 0) || !(lengths[1] > 0)) return;
  const GVector u = (q - p) / l;
  double s = 0;
  while (true) {
    double e = s + lengths[phase] - used;
    const int current = phase;
    if (e > l) {
      used += l - s;
      e = l;
    } else {
      used = 0;
      phase = 1 - phase;
    }
    if (current == 0) {
      const GPoint a = p + u * s, b = p + u * e;
      add_segment(offsetter, a, b, ClipperLib::etOpenButt);
      std::ostringstream segment;
      segment << "  segment " << point_text(a) << ' ' << point_text(b) << " (dashPos=" << s << ")\n";
      context.add(segment.str());
    }
    if (e < l)
      s = e;
    else
      break;
  }
}

// The stroke of the border: solid edges round-capped, edges next to a point
// flagged for removal dashed with butt ends, the pattern running on from one
// dashed edge to the next. Each step leaves a context line for crash reports.
void add_border_stroke(ClipperLib::ClipperOffset& offsetter, const std::vector<GArea::CtrlPoint>& points,
                       double line_width, CrashLogContext& context) {
  const size_t n = points.size();
  const double lengths[2] = {kDashFactor * line_width, kGapFactor * line_width};
  int phase = 0;
  double used = 0;
  std::vector<GPoint> run;
  for (size_t i = 0; i < n; ++i) {
    const GArea::CtrlPoint& a = points[i];
    const GArea::CtrlPoint& b = points[(i + 1) % n];
    if (!a.remove_flag && !b.remove_flag) {
      std::string line = "straight ";
      if (run.empty()) {
        run.push_back(a.pos);
        line += point_text(a.pos) + ' ';
      }
      run.push_back(b.pos);
      context.add(line + point_text(b.pos));
      continue;
    }
    if (!run.empty()) add_run(offsetter, run, context);
    add_dashed_edge(offsetter, a.pos, b.pos, lengths, phase, used, context);
  }
  if (!run.empty()) add_run(offsetter, run, context);
}

}  // namespace

std::shared_ptr<ClipperDrawData> GArea::get_rendered_outline() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return rendered_outline_;
}

std::shared_ptr<GElementRenderData> GArea::create_render_data() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int32_t counter = get_change_counter();
  // Against what was taken back: an earlier snapshot may be superseded unrendered.
  auto data = std::make_shared<GAreaRenderData>(counter, counter != get_taken_counter());
  snapshot_counter_ = counter;
  data->points = points_;
  data->line_width = line_width_;
  data->line_width_magnification = line_width_magnification_;
  data->outline_width = outline_width_;
  data->fill_visible = !is_fill_invisible();
  data->self_intersecting = self_intersecting_;
  data->area_label = area_label_;
  data->perimeter_label = perimeter_label_;
  // Each label's snapshot is issued with the area's.
  const auto snapshot = [](Label_Dimension& label) {
    label.set_issued_counter(label.get_change_counter());
    return label.create_render_data();
  };
  data->area_label_data = snapshot(*area_label_);
  data->perimeter_label_data = snapshot(*perimeter_label_);
  data->edge_label_data.reserve(points_.size());
  for (auto& p : points_) data->edge_label_data.push_back(snapshot(*p.edge_label));
  return data;
}

bool GArea::has_changed_since_render() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (get_change_counter() != snapshot_counter_) return true;
  if (area_label_->has_changed_since_render() || perimeter_label_->has_changed_since_render()) return true;
  for (const auto& p : points_)
    if (p.edge_label->has_changed_since_render()) return true;
  return false;
}

void GArea::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) {
  auto* snap = dynamic_cast<GAreaRenderData*>(data.get());
  if (!snap) return;
  CrashLogContext context("GArea");
  if (snap->area_label_data) snap->area_label->renderGraphics(graphics, snap->area_label_data, flag);
  if (snap->perimeter_label_data) snap->perimeter_label->renderGraphics(graphics, snap->perimeter_label_data, flag);
  if (snap->changed) {
    const std::vector<CtrlPoint>& points = snap->points;
    const double stroke = snap->line_width * snap->line_width_magnification;
    const double inset = stroke * 0.5 + snap->outline_width;
    if (!std::isfinite(stroke) || !std::isfinite(inset) || !std::isfinite(snap->line_width) ||
        !(std::fabs(stroke) <= LinePattern::kMaxWidth) || !(std::fabs(inset) <= LinePattern::kMaxWidth)) {
      // A width that is no finite number would make the offset delta NaN, and
      // one wider than any outlined line would round its joins with more
      // points than memory holds: this render builds nothing and the
      // previous picture stays.
      crash_log_message("GArea", "stroke width " + std::to_string(stroke) + " " + points_text(points));
    } else try {
      ClipperLib::Paths boundary;
      if (!points.empty()) {
        // The round ends of a very wide stroke are rounded relative to its
        // width, which bounds their number of points.
        ClipperLib::ClipperOffset offsetter(2.0, std::max(40.0, std::fabs(stroke * 0.5 * kScale) * 1e-4));
        add_border_stroke(offsetter, points, snap->line_width, context);
        offsetter.Execute(boundary, stroke * 0.5 * kScale);
      }
      ClipperLib::Paths fill;
      bool fill_ok = snap->fill_visible && !snap->self_intersecting && !points.empty();
      if (fill_ok) {
        std::vector<GPoint> positions;
        for (const auto& p : points) positions.push_back(p.pos);
        if (Polygon::area(positions) < 0) std::reverse(positions.begin(), positions.end());
        ClipperLib::Path path(positions.size());
        for (size_t i = 0; i < positions.size() && fill_ok; ++i)
          fill_ok = ClipperDrawData::to_clipper(positions[i], path[i]);
        if (fill_ok) {
          ClipperLib::ClipperOffset offsetter(2.0, std::max(40.0, std::fabs(inset * kScale) * 1e-4));
          offsetter.AddPath(path, ClipperLib::jtSquare, ClipperLib::etClosedPolygon);
          offsetter.Execute(fill, -inset * kScale);
        }
      }
      snap->outline = graphics.createPolygonDrawData();
      if (snap->outline) {
        if (!boundary.empty())
          snap->outline->setPolygonsWithBorder(boundary, 1, 2, "GArea:boundary", 0,
                                               snap->outline_width > 0 ? snap->outline_width : 0);
        if (fill_ok && !fill.empty()) snap->outline->setPolygonsWithBorder(fill, 0, 0, "GArea:bkg", 1, 0);
      }
    } catch (const ClipperLib::clipperException& e) {
      // This render builds nothing; the previous picture stays.
      snap->outline.reset();
      crash_log_message("GArea", std::string("clipper: ") + e.what() + " " + points_text(points));
    }
  }
  for (size_t i = 0; i < snap->points.size() && i < snap->edge_label_data.size(); ++i)
    if (snap->edge_label_data[i]) snap->points[i].edge_label->renderGraphics(graphics, snap->edge_label_data[i], flag);
}

void GArea::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  auto* snap = dynamic_cast<GAreaRenderData*>(data.get());
  if (!snap) return;
  // Under the element mutex, which a frame holds while it draws the labels.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (snap->area_label_data) snap->area_label->take_render_results(snap->area_label_data);
  if (snap->perimeter_label_data) snap->perimeter_label->take_render_results(snap->perimeter_label_data);
  for (size_t i = 0; i < snap->points.size() && i < snap->edge_label_data.size(); ++i)
    if (snap->edge_label_data[i]) snap->points[i].edge_label->take_render_results(snap->edge_label_data[i]);
  if (!snap->changed) return;
  // A render that built nothing keeps the previous picture.
  if (snap->outline) rendered_outline_ = std::move(snap->outline);
  rendered_points_.swap(snap->points);
  set_taken_counter(snap->change_counter);
}

void GArea::draw(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const bool active = is_active();
  ElementHost* host = get_edit_core();
  draw_reference_grid(graphics, flags);
  if (rendered_outline_) {
    if (!host || host->shows_primary_unit_label(flags, active)) {
      rendered_outline_->setLayerColor(1, color_.to_rgba(false, flags, active));
      rendered_outline_->drawLayer(1);
    }
    if (!host || host->shows_alternative_unit_label(flags, active)) {
      rendered_outline_->setLayerColor(0, get_fill_rgba(flags, active));
      rendered_outline_->drawLayer(0);
      rendered_outline_->setLayerColor(2, color_.to_rgba(true, flags, active));
      rendered_outline_->drawLayer(2);
    }
  }
  if (!area_label_->is_hidden()) area_label_->draw(graphics, flags);
  if (!perimeter_label_->is_hidden()) perimeter_label_->draw(graphics, flags);
  for (auto& p : points_)
    if (!p.edge_label->is_hidden()) p.edge_label->draw(graphics, flags);
}

void GArea::draw_move_handle(EditCoreGraphics* graphics) {
  if (!graphics) return;
  CrashLogContext context("GArea");
  GPoint c;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    c = center_;
    if (std::isnan(c.x)) context.add(points_text(points_));
  }
  graphics->draw_default_motion_handle(c.x, c.y);
}

void GArea::draw_drag_marker(EditCoreGraphics& graphics, const GPoint& point) {
  graphics.draw_cross(0xFFFFFFFFu, point.x, point.y, 100);
}
