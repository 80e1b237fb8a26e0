// GPerspectiveLine: snapshots, the bar with its ticks and triangles built on
// the render workers, and drawing with the perspective grid.

#include <cmath>
#include <sstream>

#include <clipper.hpp>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "editcore/element/ElementHost.h"
#include "editcore/elements/perspline/GLTRefRenderData.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/LinePattern.h"

namespace {

// The polygon of points; false when one cannot be held in Clipper's integers.
bool perspline_path(std::initializer_list<GPoint> points, ClipperLib::Path& path) {
  // On false the path holds the points before the failing one, so callers use it only after true.
  path.clear();
  for (const GPoint& p : points) {
    ClipperLib::IntPoint q;
    if (!ClipperDrawData::to_clipper(p, q)) return false;
    path.push_back(q);
  }
  return true;
}

void perspline_unite(ClipperLib::Paths& set, const ClipperLib::Path& shape) {
  ClipperLib::Clipper c;
  // Even-odd filling ignores winding, which matters because the triangles run opposite to the bar
  // and ticks. It also needs a set whose paths do not overlap, or the overlap would become a hole;
  // that holds here because the set starts as one rectangle and is afterwards replaced by union
  // results.
  c.AddPaths(set, ClipperLib::ptSubject, true);
  c.AddPath(shape, ClipperLib::ptClip, true);
  ClipperLib::Paths result;
  c.Execute(ClipperLib::ctUnion, result, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  set = std::move(result);
}

// The segment a-b joins the list only when both ends are finite.
void perspline_add_line(std::vector<GPoint>& lines, const GPoint& a, const GPoint& b) {
  if (!point_finite(a) || !point_finite(b)) return;
  lines.push_back(a);
  lines.push_back(b);
}

GVector perspline_unit(const GVector& v) {
  GVector u = v;
  normalize_vector(u);
  return u;
}

}  // namespace

std::shared_ptr<ClipperDrawData> GPerspectiveLine::get_rendered_polygon() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return rendered_polygon_;
}

std::shared_ptr<GElementRenderData> GPerspectiveLine::create_render_data() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int32_t counter = get_change_counter();
  // Against what was taken back: an earlier snapshot may be superseded unrendered.
  auto data = std::make_shared<GLTRefRenderData>(counter, counter != get_taken_counter());
  // Two counters work together: snapshot_counter_ tells has_changed_since_render that this state
  // is already captured, while the taken counter moves only when results come back. With change
  // counter 5 and taken counter 4, a second snapshot made before the first returns is still marked
  // changed.
  snapshot_counter_ = counter;
  data->line_width = line_width_;
  data->line_width_magnification = line_width_magnification_;
  data->outline_width = outline_width_;
  data->min_end = min_end_;
  data->max_end = max_end_;
  for (const auto& p : points_) data->items.push_back({p.position, p.label, p.label->create_render_data()});
  return data;
}

bool GPerspectiveLine::has_changed_since_render() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (get_change_counter() != snapshot_counter_) return true;
  for (const auto& p : points_)
    if (p.label->has_changed_since_render()) return true;
  return false;
}

void GPerspectiveLine::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data,
                                      bool flag) {
  auto* snap = dynamic_cast<GLTRefRenderData*>(data.get());
  if (!snap) return;
  CrashLogContext context("GPerspectiveLine");
  const int n = static_cast<int>(snap->items.size());
  // The end positions are checked against the copied list because max_end_ starts at 3 even with
  // fewer points; three items are needed since the triangle loop reads 0 to 2.
  if (snap->changed && n >= 3 && snap->min_end < n && snap->max_end < n && snap->min_end >= 0 && snap->max_end >= 0) {
    const double hw = snap->line_width * snap->line_width_magnification * 0.5;
    // Half the bar width and the reach of ticks and triangles: a width of 6 at magnification 1
    // gives hw = 3 and m = 20.
    const double m = ((10 * snap->line_width_magnification) * snap->line_width) / 3;
    const GPoint p0 = snap->items[static_cast<size_t>(snap->min_end)].position;
    const GPoint p1 = snap->items[static_cast<size_t>(snap->max_end)].position;
    const GVector d = perspline_unit(p1 - p0);
    const GVector nv(-d.y, d.x);
    std::ostringstream text;
    text << "GPerspectiveLine lineWidth=" << hw * 2 << " from=" << p0.x << ";" << p0.y << " to=" << p1.x << ";"
         << p1.y << " points=" << n;
    context.add(text.str());
    // A width that is no finite number would make every offset NaN; an
    // outline ring wider than any outlined line would round its joins with
    // more points than memory holds.
    bool ok = std::isfinite(hw) && std::isfinite(m) && std::fabs(snap->outline_width) <= LinePattern::kMaxWidth;
    ClipperLib::Paths set;
    ClipperLib::Path path;
    try {
      ok = ok && perspline_path({p0 + nv * hw, p1 + nv * hw, p1 - nv * hw, p0 - nv * hw}, path);
      if (ok) set.push_back(path);
      for (int i = 0; ok && i < n; ++i) {
        // One point that does not fit ends the loop and discards the whole shape rather than
        // drawing part of the line.
        const GPoint p = snap->items[static_cast<size_t>(i)].position;
        // Measurement points get a tick reaching m to both sides. The three reference points reach
        // only hw on the far side, where their triangle takes over: with m = 20 it has its tip on
        // the point and a base 20 wide, 20 away.
        const double e = i >= 3 ? m : hw;
        ok = perspline_path({p + nv * m + d * hw, p - nv * e + d * hw, p - nv * e - d * hw, p + nv * m - d * hw}, path);
        if (ok) perspline_unite(set, path);
      }
      for (int i = 0; ok && i < 3; ++i) {
        const GPoint p = snap->items[static_cast<size_t>(i)].position;
        ok = perspline_path({p, p - nv * m - d * (m / 2), p - nv * m + d * (m / 2)}, path);
        if (ok) perspline_unite(set, path);
      }
      if (ok) {
        if (std::shared_ptr<ClipperDrawData> polygon = graphics.createPolygonDrawData()) {
          polygon->setPolygonsWithBorder(set, 1, 2, "GPerspectiveLine", 1, snap->outline_width);
          snap->polygon = std::move(polygon);
        }
      } else {
        crash_log_message("GPerspectiveLine", text.str() + " not drawable");
      }
    } catch (const ClipperLib::clipperException& e) {
      // The previous shape stays in use.
      crash_log_message("GPerspectiveLine", text.str() + " clipper: " + e.what());
    }
  }
  // Runs even when the bar is unchanged, since labels keep track of their own changes.
  for (auto& item : snap->items)
    if (item.label && item.label_render_data) item.label->renderGraphics(graphics, item.label_render_data, flag);
}

void GPerspectiveLine::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  auto* snap = dynamic_cast<GLTRefRenderData*>(data.get());
  if (!snap) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (snap->changed) {
    // Taken even when no polygon was built, so grid and helper lines follow the new positions
    // while the bar may still show the previous shape.
    rendered_points_.resize(snap->items.size());
    for (size_t i = 0; i < snap->items.size(); ++i) rendered_points_[i] = snap->items[i].position;
    // A render that built nothing keeps the previous shape.
    if (snap->polygon) rendered_polygon_ = snap->polygon;
    // The snapshot's counter, not the present one: an edit made while the worker was rendering
    // keeps the next snapshot marked as changed.
    set_taken_counter(snap->change_counter);
  }
  for (auto& item : snap->items)
    if (item.label && item.label_render_data) item.label->take_render_results(item.label_render_data);
}

void GPerspectiveLine::draw(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const bool active = is_active();
  ElementHost* host = get_edit_core();
  if (rendered_polygon_) {
    if (!host || host->shows_primary_unit_label(flags, active)) {
      rendered_polygon_->setLayerColor(1, color_.to_rgba(false, flags, active));
      rendered_polygon_->drawLayer(1);
    }
    if (!host || host->shows_alternative_unit_label(flags, active)) {
      rendered_polygon_->setLayerColor(2, color_.to_rgba(true, flags, active));
      rendered_polygon_->drawLayer(2);
    }
  }
  // After a point was added or removed the rendered list differs in length until the next results
  // arrive; grid and helper lines wait for that, so indices fit both lists.
  const bool complete = rendered_points_.size() == points_.size() && !points_.empty() &&
                        max_end_ < static_cast<int>(points_.size()) && min_end_ < static_cast<int>(points_.size());
  if (complete) {
    const GPoint& lo = rendered_points_[static_cast<size_t>(min_end_)];
    const GPoint& hi = rendered_points_[static_cast<size_t>(max_end_)];
    const GVector u = perspline_unit(hi - lo);
    const GVector nv(-u.y, u.x);
    const GPoint o = rendered_points_[0];
    if (is_grid_visible() && transfer_state_ != LengthTransferState::Degenerate && transfer_finite_) {
      double step = 1;
      if (transfer_state_ == LengthTransferState::Valid) {
        // Point 1's known value is the grid step; in the other drawable state the step stays 1.
        const auto d1 = points_[1].label->get_dimension(0);
        if (d1 && !d1->value().undefined) step = d1->value().value;
      }
      const double a = transfer_[0], b = transfer_[1], c = transfer_[2], d = transfer_[3];
      std::vector<GPoint> lines;
      for (int k = -50; k <= 50; ++k) {
        const double dd = -(k * step);
        const double q = c * dd + d;
        // Only negative q is used: at q = 0 no finite image position exists, positive q belongs to
        // the other branch of the map, and the negated test drops NaN as well. With transfer (20,
        // 0, 1, -10) and step 1, k = 10 gives dd = -10, q = -20 and s = 10, k = 50 gives about
        // 16.7, and k = -10 is skipped with q = 0.
        if (!(q < 0)) continue;
        const double s = (a * dd + b) / q;
        perspline_add_line(lines, o + u * s + nv * 100, o + u * s - nv * 100);
      }
      if (!lines.empty()) graphics.drawLineSegments(lines, color_.to_rgba(false, flags, false));
      // At infinity (c = 0, no foreshortening) the line is left out.
      std::vector<GPoint> vanishing;
      // The limit of s for distances growing without bound, 20 with the transfer traced in the
      // loop.
      const double s = a / c;
      perspline_add_line(vanishing, o + u * s + nv * 100, o + u * s - nv * 100);
      if (!vanishing.empty()) graphics.drawLineSegments(vanishing, color_.to_rgba(false, flags, true));
    }
    if (flags & 2) {
      std::vector<GPoint> lines;
      perspline_add_line(lines, hi + u * 1000, lo - u * 1000);
      // points_ tells which point is dragged, but the line goes through its rendered position, so
      // it matches the last positions taken from the worker.
      for (size_t i = 0; i < points_.size(); ++i)
        if (points_[i].dragged) perspline_add_line(lines, rendered_points_[i] + nv * 1000, rendered_points_[i] - nv * 1000);
      if (!lines.empty()) graphics.drawLineSegments(lines, 0xFFFFFFFFu);
    }
  }
  // Drawn last, so labels lie over bar and grid, and also while no finished shape exists.
  for (const auto& p : points_)
    if (!p.label->is_hidden()) p.label->draw(graphics, flags);
}
