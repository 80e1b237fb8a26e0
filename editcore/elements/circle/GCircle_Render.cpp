// GCircle: the outline sampled in the plane, snapshots, the strokes, dashes,
// radius lines and sector fill built on the render workers, and drawing.

#include <cmath>
#include <sstream>

#include <clipper.hpp>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/circle/GCircleRenderData.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/geometry/Segment.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/style/LinePattern.h"
#include "editcore/style/LinePatternState.h"
#include "editcore/style/StandardLinePatterns.h"

namespace {

// Samples the circle's outline, turns it into Clipper polygons on a render worker and draws the
// result. create_render_data copies the state under the mutex, renderGraphics works on that copy
// without locking the circle, and take_render_results brings arcs and picture back under the mutex
// for draw. Change counters tie these steps together: one records the last snapshot issued,
// another the last result taken back. The part numbers are shared between building and drawing: 1
// to 6 for the arcs or the invalid marks, 7 and 8 for the radius lines, 9 and 10 for the fill,
// with each contour one above its body.
constexpr double kRenderTwoPi = 2 * M_PI;
constexpr double kCircleScale = ClipperDrawData::kScale;
constexpr int kRoundJoin = 1;

// The path in Clipper's integers; false when a point cannot be held.
bool circle_path(const std::vector<GPoint>& points, ClipperLib::Path& out) {
  // On failure the output is only partly filled, so callers must drop it.
  out.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    if (!ClipperDrawData::to_clipper(points[i], out[i])) return false;
  return true;
}

// Offsets the paths that can be held and stores the result as body part and contour.
void circle_stroke(ClipperDrawData& data, const std::vector<std::vector<GPoint>>& paths, ClipperLib::EndType end,
                   double delta, int part, const char* name, double outline) {
  ClipperLib::ClipperOffset offsetter(2.0, 40.0);
  bool any = false;
  for (const auto& p : paths) {
    ClipperLib::Path path;
    // A path that is too short or cannot be held is left out alone; the other paths of the same
    // call are still stroked.
    if (p.size() < 2 || !circle_path(p, path)) continue;
    offsetter.AddPath(path, ClipperLib::jtRound, end);
    any = true;
  }
  if (!any) return;
  ClipperLib::Paths solution;
  // The delta is in Clipper's scaled integers and reaches to both sides of the path, so callers
  // pass half the line width times the scale.
  offsetter.Execute(solution, delta);
  if (!solution.empty()) data.setPolygonsWithBorder(solution, part, part + 1, name, kRoundJoin, outline);
}

std::string circle_points_text(const GCircleRenderData& snap) {
  std::ostringstream s;
  for (size_t i = 0; i < 3; ++i) s << "p[" << i << "]=" << snap.points[i].x << ';' << snap.points[i].y << ' ';
  s << "c=" << snap.center.x << ';' << snap.center.y;
  return s.str();
}

void circle_arcs(ClipperDrawData& data, const GCircleRenderData& snap, double w) {
  const LinePattern pattern = getStandardLinePattern(1);
  // One pattern state for the whole outline: the dashes run on from one disabled arc to the next.
  LinePatternState state(pattern);
  // Parts follow the order of the arcs and not the segment numbers: 1, 3 and 5 for the bodies,
  // with the contours at 2, 4 and 6 between them.
  int part = 1;
  for (const CircleArc& arc : snap.arcs) {
    std::vector<std::vector<GPoint>> paths;
    // The range test comes first because the segment number indexes the array.
    const bool enabled = arc.segment >= 0 && arc.segment < 3 && snap.segment_enabled[static_cast<size_t>(arc.segment)];
    for (const auto& polyline : arc.polylines) {
      if (enabled) {
        paths.push_back(polyline);
        continue;
      }
      for (auto& dash : LinePattern::applyLinePatternToPath(polyline, pattern, state, w))
        paths.push_back(std::move(dash.points));
    }
    // Butt ends stop exactly at the arc's ends, so neighbouring arcs and dashes do not grow into
    // each other.
    circle_stroke(data, paths, ClipperLib::etOpenButt, w * 0.5 * kCircleScale, part, "GCircle:circle",
                  snap.outline_width);
    part += 2;
  }
}

void circle_radius_lines(ClipperDrawData& data, const GCircleRenderData& snap, double w) {
  const std::vector<int>& b = snap.segment_boundaries;
  if (b.empty()) return;
  const auto point = [&](int k) { return snap.points[static_cast<size_t>(k < 0 || k > 2 ? 0 : k)]; };
  // Mirrored in the plane and then projected, since under perspective the image centre is not
  // halfway between opposite points. With the plane centre (5, 5), the point (8, 5) goes to (2,
  // 5).
  const auto antipode = [&](int k) {
    const GPoint& q = snap.plane_points[static_cast<size_t>(k < 0 || k > 2 ? 0 : k)];
    return snap.plane_transform.plane_to_image(
        GPoint(2 * snap.plane_center.x - q.x, 2 * snap.plane_center.y - q.y));
  };
  std::vector<Segment> lines;
  // A full circle with its radius hidden gets the diameter or no line at all. In the other cases
  // the first boundary has a line, and an arc with two boundaries gets a second one that closes
  // the sector.
  if (b.size() == 1 && !snap.show_radius) {
    if (snap.show_diameter) lines.emplace_back(point(b[0]), antipode(b[0]));
  } else {
    lines.emplace_back(point(b[0]), snap.show_diameter ? antipode(b[0]) : snap.center);
    if (b.size() == 2) lines.emplace_back(point(b[1]), snap.center);
  }
  std::vector<std::vector<GPoint>> paths;
  for (Segment line : lines) {
    // Under strong perspective an antipode can lie very far away; clipping keeps such a line near
    // the picture and within what Clipper can hold.
    if (snap.image_area) {
      Segment clipped = line;
      // A line entirely outside stays as it is.
      if (clipped.clip_to_box(*snap.image_area, GCircle::kViewMargin)) line = clipped;
    }
    paths.push_back({line.p0, line.p1});
  }
  circle_stroke(data, paths, ClipperLib::etOpenRound, w * 0.5 * kCircleScale, 7, "GCircle:radius",
                snap.outline_width);
}

// Builds one closed polygon by walking the arcs in order, then shrinks it. Samples dropped outside
// the view are bridged by a straight edge.
void circle_fill(ClipperDrawData& data, const GCircleRenderData& snap, double w) {
  if (!snap.fill_visible) return;
  if (!snap.segment_enabled[0] && !snap.segment_enabled[1] && !snap.segment_enabled[2]) return;
  const GPoint c = snap.center;
  std::vector<GPoint> polygon;
  // Only a full circle with a visible radius line needs the cut; for an arc the sector's own edges
  // already run along the radius lines.
  const bool slit = snap.segment_boundaries.size() == 1 && snap.show_radius;
  const int b0 = snap.segment_boundaries.empty() ? 0 : snap.segment_boundaries.front();
  for (const CircleArc& arc : snap.arcs) {
    if (slit && arc.from_point == b0) {
      // The disc is cut along the radius line by a slit of about 0.02 line widths.
      const GPoint p = snap.points[static_cast<size_t>(b0 < 0 || b0 > 2 ? 0 : b0)];
      // The radius direction turned by a quarter, so that the two points lie on either side of the
      // radius line at the centre. For a width of 10 each is 0.1 away from it.
      GVector d(-(p.y - c.y), p.x - c.x);
      normalize_vector(d);
      d = d * (w * 0.01);
      polygon.push_back(c - d);
      polygon.push_back(c + d);
      polygon.push_back(p);
    }
    const bool enabled = arc.segment >= 0 && arc.segment < 3 && snap.segment_enabled[static_cast<size_t>(arc.segment)];
    if (!enabled) {
      // A disabled arc shrinks to the centre point, which turns the enabled rest into a sector
      // with straight sides.
      polygon.push_back(c);
      continue;
    }
    for (const auto& polyline : arc.polylines) polygon.insert(polygon.end(), polyline.begin(), polyline.end());
  }
  ClipperLib::Path path;
  if (polygon.size() < 3 || !circle_path(polygon, path)) return;
  ClipperLib::ClipperOffset offsetter(2.0, 40.0);
  offsetter.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths solution;
  // A negative delta moves the edge inwards by half the line and its contour: a width of 4 and an
  // outline of 1 give 3 image units. A sector too small for that disappears, and no fill is
  // stored.
  offsetter.Execute(solution, -(w * 0.5 + snap.outline_width) * kCircleScale);
  if (!solution.empty()) data.setPolygonsWithBorder(solution, 9, 10, "GCircle:shading", kRoundJoin, 0);
}

void circle_invalid_marks(ClipperDrawData& data, const GCircleRenderData& snap, double w) {
  // The marks scale with the line, so a width of 3 gives a radius of 6; a zero width would make
  // them vanish and gets a fixed size instead.
  const double r = w == 0 ? 8.0 : 2 * w;
  for (size_t k = 0; k < 3; ++k) {
    const GPoint& p = snap.points[k];
    std::vector<GPoint> triangle;
    for (double a : {0.0, 3.0, 6.0}) triangle.emplace_back(p.x + r * std::cos(a), p.y + r * std::sin(a));
    ClipperLib::Path path;
    if (!circle_path(triangle, path)) continue;
    // Uses the parts of the three arcs, so draw colours the marks like the outline.
    const int part = static_cast<int>(2 * k + 1);
    data.setPolygonsWithBorder({path}, part, part + 1, "GCircle:invalid", kRoundJoin, snap.outline_width);
  }
}

}  // namespace

// ---------------------------------------------------------------- outline

bool GCircle::is_outside_view_area(const GPoint& p, bool has_host, const std::optional<BoundingBox>& image_area) {
  if (!has_host) return std::fabs(p.x) > kViewMargin || std::fabs(p.y) > kViewMargin;
  if (!image_area) return false;
  const BoundingBox& r = *image_area;
  // The margin is added on all four sides, so a picture from 0 to 800 keeps x from -kViewMargin to
  // 800 + kViewMargin, both included. A NaN coordinate fails all the comparisons and counts as
  // inside.
  return p.x < r.x - kViewMargin || p.x > r.x + r.width + kViewMargin || p.y < r.y - kViewMargin ||
         p.y > r.y + r.height + kViewMargin;
}

// Walks from a to b in the direction of growing plane angle and projects each sample, so a and b
// must be ordered accordingly. On false the output may already hold runs found before the failure.
bool GCircle::tessellate_arc(std::vector<std::vector<GPoint>>& out, const PlaneTransform& t, const GPoint& a,
                             const GPoint& b, const GPoint& c, bool has_host,
                             const std::optional<BoundingBox>& image_area) {
  const GPoint ga = t.image_to_plane(a);
  const GPoint gb = t.image_to_plane(b);
  const GPoint gc = t.image_to_plane(c);
  const double wa = t.depth_at(a);
  double s0 = std::atan2(ga.y - gc.y, ga.x - gc.x);
  double e = std::atan2(gb.y - gc.y, gb.x - gc.x);
  // Makes the end lie ahead of the start: from 170 to -170 degrees the end becomes 190, and 20
  // degrees are walked, not 340 backwards.
  if (s0 > e) e += kRenderTwoPi;
  const double r = point_distance(ga, gc);
  std::vector<GPoint> current;
  for (double s = s0;;) {
    // Needed for the loop to end: with a NaN angle the test for the last sample would never be
    // true.
    if (std::isnan(s) || std::isnan(e) || !std::isfinite(r)) return false;
    // The end replaces the last regular sample, so the arc stops exactly at b. Counted in steps,
    // from 0 to 2.5 the samples are 0, 1 and 2.5, so the final gap is one to just under two steps.
    const bool last = e < s + kArcStep;
    const double sample = last ? e : s;
    const GPoint q = t.plane_to_image(GPoint(gc.x + r * std::cos(sample), gc.y + r * std::sin(sample)));
    // Beyond the horizon: the arc cannot be drawn.
    if (!(t.depth_at(q) * wa >= 0)) return false;
    // Leaving the view ends the current run and returning starts a new one, so no line is drawn
    // across the gap. A run of a single sample is dropped, as it has no length.
    if (is_outside_view_area(q, has_host, image_area)) {
      if (current.size() >= 2) out.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(q);
    }
    if (last) break;
    s = sample + kArcStep;
  }
  if (current.size() >= 2) out.push_back(std::move(current));
  return true;
}

// Works only on its input and is therefore used both for the live circle and for a snapshot on a
// worker. An invalid circle leaves the arcs empty; a failed sampling returns false but keeps the
// arcs made so far.
bool GCircle::build_outline_arcs(const OutlineInput& in, std::vector<CircleArc>& arcs) {
  arcs.clear();
  const auto& w = in.point_depths;
  // Control points on opposite sides of the horizon give a negative depth product and cannot share
  // one outline. The negated form also turns NaN away.
  if (!in.is_valid || !(w[0] * w[1] >= 0) || !(w[1] * w[2] >= 0)) return false;
  const auto make = [](int from, int to, int segment) {
    CircleArc arc;
    arc.from_point = from;
    arc.to_point = to;
    arc.segment = segment;
    return arc;
  };
  // tessellate_arc follows growing angles, so the points are taken in the order in which they lie
  // that way. Segment i stays between points i and i+1 in both cases, with segment 2 between
  // points 2 and 0.
  if (cross_product_2d(in.plane_points[0], in.plane_points[1], in.plane_points[2]) > 0)
    arcs = {make(0, 1, 0), make(1, 2, 1), make(2, 0, 2)};
  else
    arcs = {make(0, 2, 2), make(2, 1, 1), make(1, 0, 0)};
  const auto on = [&](const CircleArc& arc) { return in.segment_enabled[static_cast<size_t>(arc.segment)]; };
  // The single enabled arc comes first.
  if (!on(arcs[0]) && on(arcs[1]) && !on(arcs[2])) std::rotate(arcs.begin(), arcs.begin() + 1, arcs.end());
  bool valid = true;
  // The sampling stands before the earlier result in the condition, so every arc is sampled even
  // after one has failed.
  for (CircleArc& arc : arcs)
    valid = tessellate_arc(arc.polylines, in.transform, in.points[static_cast<size_t>(arc.from_point)],
                           in.points[static_cast<size_t>(arc.to_point)], in.center, in.has_host, in.image_area) &&
            valid;
  return valid;
}

// Has no value when there is no editor, no background or an unbounded one; is_outside_view_area
// tells the first case from the others by has_host. Call it without holding the element mutex.
std::optional<BoundingBox> GCircle::background_area() const {
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  if (!core) return std::nullopt;
  const auto background = core->get_background();
  if (!background || !background->is_bounded()) return std::nullopt;
  return background->get_image_area();
}

// The caller holds the mutex and fills in image_area itself, because the background must be asked
// for before locking.
GCircle::OutlineInput GCircle::outline_input_locked() const {
  OutlineInput in;
  in.points = points_;
  in.plane_points = plane_points_;
  in.point_depths = point_depths_;
  in.center = center_;
  in.is_valid = is_valid_;
  in.transform = plane_transform_;
  in.segment_enabled = segment_enabled_;
  in.has_host = get_edit_core() != nullptr;
  return in;
}

void GCircle::update_outline_arcs() {
  const std::optional<BoundingBox> area = background_area();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  OutlineInput in = outline_input_locked();
  in.image_area = area;
  outline_valid_ = build_outline_arcs(in, arcs_);
}

// ---------------------------------------------------------------- render cycle

std::shared_ptr<ClipperDrawData> GCircle::get_rendered_draw_data() const {
  // The returned pointer shares ownership, so the picture stays alive for the caller even if a
  // newer one is taken back meanwhile.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return rendered_draw_data_;
}

std::shared_ptr<GElementRenderData> GCircle::create_render_data() {
  // Asked before the lock: the background belongs to the document.
  const std::optional<BoundingBox> area = background_area();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int32_t counter = get_change_counter();
  // Against what was taken back: an earlier snapshot may be superseded unrendered.
  auto data = std::make_shared<GCircleRenderData>(counter, counter != get_taken_counter());
  snapshot_counter_ = counter;
  data->points = points_;
  data->plane_points = plane_points_;
  data->point_depths = point_depths_;
  data->center = center_;
  data->plane_center = plane_center_;
  data->plane_radius = plane_radius_;
  data->is_valid = is_valid_;
  data->plane_transform = plane_transform_;
  data->segment_enabled = segment_enabled_;
  data->segment_boundaries = segment_boundaries_;
  data->show_radius = show_radius_;
  data->show_diameter = show_diameter_;
  data->line_width = line_width_;
  data->line_width_magnification = line_width_magnification_;
  data->outline_width = outline_width_;
  data->fill_visible = !is_fill_invisible();
  data->has_host = get_edit_core() != nullptr;
  data->image_area = area;
  for (size_t i = 0; i < labels_.size(); ++i) {
    auto& label = *labels_[i];
    // Each label's snapshot is issued with the circle's.
    label.set_issued_counter(label.get_change_counter());
    // The label itself is kept along with its snapshot, so its result returns to the same object
    // even if readJson has installed another one by then.
    data->labels[i] = labels_[i];
    data->label_render_data[i] = label.create_render_data();
  }
  return data;
}

bool GCircle::has_changed_since_render() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Compares with the last snapshot issued and not with the last result, so a render under way is
  // not requested a second time.
  if (get_change_counter() != snapshot_counter_) return true;
  for (const auto& label : labels_)
    if (label->has_changed_since_render()) return true;
  return false;
}

// Runs on the worker and touches only the snapshot, so the circle may be edited meanwhile.
void GCircle::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) {
  auto* snap = dynamic_cast<GCircleRenderData*>(data.get());
  if (!snap) return;
  CrashLogContext context("GCircle::renderGraphics");
  // Labels come before the test for changes, because a label can need rendering while the circle
  // itself is unchanged.
  for (size_t i = 0; i < snap->labels.size(); ++i)
    if (snap->labels[i] && snap->label_render_data[i])
      snap->labels[i]->renderGraphics(graphics, snap->label_render_data[i], flag);
  if (!snap->changed) return;
  OutlineInput in;
  in.points = snap->points;
  in.plane_points = snap->plane_points;
  in.point_depths = snap->point_depths;
  in.center = snap->center;
  in.is_valid = snap->is_valid;
  in.transform = snap->plane_transform;
  in.segment_enabled = snap->segment_enabled;
  in.has_host = snap->has_host;
  in.image_area = snap->image_area;
  snap->outline_valid = build_outline_arcs(in, snap->arcs);
  const double w = snap->line_width * snap->line_width_magnification;
  // A negative width is refused too, while zero passes. Leaving here keeps draw_data empty, which
  // take_render_results understands as no new picture.
  if (!std::isfinite(w) || !std::isfinite(snap->outline_width) || w < 0) {
    // A width that is no finite number would make the offset delta NaN:
    // this render builds nothing and the previous picture stays.
    crash_log_message("GCircle", "stroke width " + std::to_string(w) + " " + circle_points_text(*snap));
    return;
  }
  try {
    std::shared_ptr<ClipperDrawData> draw_data = graphics.createPolygonDrawData();
    if (!draw_data) return;
    if (snap->outline_valid) {
      circle_arcs(*draw_data, *snap, w);
      circle_radius_lines(*draw_data, *snap, w);
      circle_fill(*draw_data, *snap, w);
    } else {
      circle_invalid_marks(*draw_data, *snap, w);
    }
    // Handed over only when all parts are built, so an exception on the way never leaves a
    // half-built picture in the snapshot.
    snap->draw_data = std::move(draw_data);
  } catch (const ClipperLib::clipperException& e) {
    // This render builds nothing; the previous picture stays.
    snap->draw_data.reset();
    crash_log_message("GCircle", std::string("clipper: ") + e.what() + " " + circle_points_text(*snap));
  }
}

void GCircle::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  auto* snap = dynamic_cast<GCircleRenderData*>(data.get());
  if (!snap) return;
  // Under the element mutex, which a frame holds while it draws the labels.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (size_t i = 0; i < snap->labels.size(); ++i)
    if (snap->labels[i] && snap->label_render_data[i]) snap->labels[i]->take_render_results(snap->label_render_data[i]);
  // An unchanged snapshot carries no arcs or picture, and taking them over would erase the current
  // ones.
  if (!snap->changed) return;
  display_points_ = snap->points;
  display_center_ = snap->center;
  // The old arcs move into the snapshot and are released with it.
  arcs_.swap(snap->arcs);
  outline_valid_ = snap->outline_valid;
  if (snap->draw_data) rendered_draw_data_ = std::move(snap->draw_data);
  // Set even when no picture was built, so a failed render is not repeated until the circle
  // changes again.
  set_taken_counter(snap->change_counter);
}

void GCircle::draw(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const bool active = is_active();
  ElementHost* host = get_edit_core();
  draw_reference_grid(graphics, flags);
  // Empty until a first result has been taken back; until then only the grid and, with a valid
  // outline, the labels appear.
  if (rendered_draw_data_) {
    ClipperDrawData& d = *rendered_draw_data_;
    // Colours are set at each draw and not while rendering, so activating or recolouring the
    // circle needs no new polygons.
    for (int part : {1, 3, 5, 7}) d.setLayerColor(part, color_.to_rgba(false, flags, active));
    for (int part : {2, 4, 6, 8}) d.setLayerColor(part, color_.to_rgba(true, flags, active));
    d.setLayerColor(9, get_fill_rgba(flags, active));
    // Contours first, then the fill, then the line bodies on top.
    if (!host || host->shows_alternative_unit_label(flags, active))
      for (int part : {2, 4, 6, 8}) d.drawLayer(part);
    // The fill depends on neither of the host's two answers, while contours and bodies can each be
    // left out by one of them. Without a host everything is drawn.
    d.drawLayer(9);
    if (!host || host->shows_primary_unit_label(flags, active))
      for (int part : {1, 3, 5, 7}) d.drawLayer(part);
  }
  // The labels' places come from a circle that cannot be drawn in this case, so only the marks at
  // the control points remain.
  if (!outline_valid_) return;
  for (int i : {kRadius, kDiameter, kArea, kCircumference}) {
    const auto& label = labels_[static_cast<size_t>(i)];
    if (!label->is_hidden()) label->draw(graphics, flags);
  }
  // The swept angle means something only for an arc with two boundaries; on a full circle its
  // label is not drawn even if it is not hidden.
  if (!labels_[kAngle]->is_hidden() && segment_boundaries_.size() == 2) labels_[kAngle]->draw(graphics, flags);
}
