// GEllipse: snapshots, the outline tessellated and the border and fill built
// on the render workers, and drawing.

#include <cmath>
#include <sstream>

#include <clipper.hpp>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "editcore/element/ElementHost.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/elements/ellipse/GEllipseRenderData.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"

namespace {

constexpr double kEllipseScale = ClipperDrawData::kScale;

// Appends the inner points of the arc from t0 (offset p0) to t1 (p1) in
// increasing angle: spans above 9° are always halved, spans of 1° or less
// never, others while the arc leaves the chord by more than 1 % of it.
void ellipse_subdivide_arc(std::vector<GPoint>& out, const GVector& a, const GVector& b, double t0, const GPoint& p0,
                           double t1, const GPoint& p1) {
  const double span = t1 - t0;
  const double tm = (t0 + t1) / 2;
  const GPoint pm = GPoint(a * std::cos(tm) + b * std::sin(tm));
  const double chord = point_distance(p0, p1);
  const double deviation = distance_point_to_line(pm, p0, p1);
  if ((deviation > 0.01 * chord || span > M_PI / 20) && span > M_PI / 180) {
    ellipse_subdivide_arc(out, a, b, t0, p0, tm, pm);
    out.push_back(pm);
    ellipse_subdivide_arc(out, a, b, tm, pm, t1, p1);
  }
}

bool ellipse_to_path(const std::vector<GPoint>& points, ClipperLib::Path& path) {
  path.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    if (!ClipperDrawData::to_clipper(points[i], path[i])) return false;
  return true;
}

std::string ellipse_num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

std::vector<GPoint> GEllipse::outline_points(const GPoint& centre, const GVector& a, const GVector& b) {
  std::vector<GPoint> half{GPoint(a)};
  ellipse_subdivide_arc(half, a, b, 0, GPoint(a), M_PI, GPoint(-a));
  std::vector<GPoint> out;
  out.reserve(2 * half.size());
  for (const GPoint& v : half) out.push_back(centre + v.to_vector());
  for (const GPoint& v : half) out.push_back(centre - v.to_vector());
  return out;
}

std::shared_ptr<GElementRenderData> GEllipse::create_render_data() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int32_t counter = get_change_counter();
  // Against what was taken back: an earlier snapshot may be superseded unrendered.
  auto data = std::make_shared<GEllipseRenderData>(counter, counter != get_taken_counter());
  snapshot_counter_ = counter;
  data->center = center_;
  data->direction = direction_;
  data->length1 = length1_;
  data->length2 = length2_;
  return data;
}

void GEllipse::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool) {
  auto* snap = dynamic_cast<GEllipseRenderData*>(data.get());
  if (!snap) return;
  CrashLogContext context("GEllipse");
  const GVector a = snap->direction * snap->length1;
  const GVector b = GVector(snap->direction.y, -snap->direction.x) * snap->length2;
  const std::string text = "GEllipse center=" + ellipse_num(snap->center.x) + ";" + ellipse_num(snap->center.y) +
                           " a=" + ellipse_num(snap->length1) + " b=" + ellipse_num(snap->length2);
  context.add(text);
  double w = 0, outline_width = 0;
  LinePattern pattern;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    w = line_width_ * line_width_magnification_;
    outline_width = outline_width_;
    pattern = line_pattern_;
  }
  // A curve or a width that is not a finite number, that the clipping
  // library's integers cannot hold or that is wider than any outlined line
  // (its rounded outline ring would take more points than memory holds)
  // builds nothing: the previous output stays.
  if (!(std::fabs(w) <= LinePattern::kMaxWidth) || !(std::fabs(outline_width) <= LinePattern::kMaxWidth)) {
    crash_log_message("GEllipse", text + " line width " + ellipse_num(w));
    return;
  }
  const std::vector<GPoint> outline = outline_points(snap->center, a, b);
  ClipperLib::Path path;
  if (!ellipse_to_path(outline, path)) {
    crash_log_message("GEllipse", text + " outline beyond the clipping range");
    return;
  }
  ClipperLib::IntPoint unused;
  if (!ClipperDrawData::to_clipper(GPoint(std::fabs(w) * 0.5, 0), unused)) {
    crash_log_message("GEllipse", text + " line width " + ellipse_num(w));
    return;
  }
  try {
    ClipperLib::Paths border;
    double period = 0;
    for (const LinePatternSegment& s : pattern.pattern) period += s.length;
    period *= w;
    std::vector<GPoint> closed = outline;
    closed.push_back(outline.front());
    double length = 0;
    for (size_t i = 1; i < closed.size(); ++i) length += point_distance(closed[i - 1], closed[i]);
    const double k = period > 0 && std::isfinite(period) ? std::round(length / period) : 0;
    // A pattern that fits no whole period, or a line of no width, is drawn solid.
    if (pattern.is_solid() || !(k >= 1) || !pattern.can_advance()) {
      ClipperLib::ClipperOffset offsetter(2.0, 40);
      offsetter.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedLine);
      offsetter.Execute(border, w / 2 * kEllipseScale);
    } else {
      const double stretch = length / (k * period);
      for (LinePatternSegment& s : pattern.pattern) s.length *= stretch;
      pattern.force_extend_to_endpoint = false;
      border = LinePattern::apply(closed, pattern, true, true, w);
    }
    std::shared_ptr<ClipperDrawData> result = graphics.createPolygonDrawData();
    if (!result) return;
    result->setPolygonsWithBorder(border, 1, 2, "GEllipse", 1, outline_width);
    if (std::fabs(snap->length1) > w && std::fabs(snap->length2) > w) {
      if (cross_product_2d(GPoint(0, 0), GPoint(a), GPoint(b)) < 0) std::reverse(path.begin(), path.end());
      result->setPolygons({path}, 3, "GEllipse:bkg");
    }
    snap->result = std::move(result);
  } catch (const ClipperLib::clipperException& e) {
    crash_log_message("GEllipse", text + " clipper: " + e.what());
  }
}

void GEllipse::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  auto* snap = dynamic_cast<GEllipseRenderData*>(data.get());
  if (!snap) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!snap->changed) return;
  set_taken_counter(snap->change_counter);
  // A render that built nothing keeps the previous output.
  if (!snap->result) return;
  rendered_ = std::move(snap->result);
  const GVector a = snap->direction * snap->length1;
  const GVector b = GVector(snap->direction.y, -snap->direction.x) * snap->length2;
  display_points_ = {snap->center, snap->center + a, snap->center - a, snap->center + b, snap->center - b};
}

void GEllipse::draw(EditCoreGraphics&, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!rendered_) return;
  const bool active = is_active();
  ElementHost* host = get_edit_core();
  if (!host || host->shows_primary_unit_label(flags, active)) {
    rendered_->setLayerColor(3, get_fill_rgba(flags, active));
    rendered_->drawLayer(3);
    rendered_->setLayerColor(1, color_.to_rgba(false, flags, active));
    rendered_->drawLayer(1);
  }
  if (!host || host->shows_alternative_unit_label(flags, active)) {
    rendered_->setLayerColor(2, color_.to_rgba(true, flags, active));
    rendered_->drawLayer(2);
  }
}

void GEllipse::draw_drag_marker(EditCoreGraphics& graphics, const GPoint& point) {
  graphics.draw_cross(0xFFFFFFFFu, point.x, point.y, 100);
}
