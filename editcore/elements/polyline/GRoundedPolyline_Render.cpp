// GRoundedPolyline: snapshots, the band built on the render workers by
// offsetting the sampled centre line, drawing, and the DXF entities.

#include <cmath>
#include <string>

#include <clipper.hpp>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "editcore/element/DxfSink.h"
#include "editcore/element/ElementHost.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/elements/polyline/GRoundedPolylineRenderData.h"
#include "editcore/geometry/Angles.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

// Carries the polyline from its editable state to the screen in three stages that must run in
// order. create_render_data copies what is needed under mutex_, renderGraphics turns that copy
// into a filled outline without taking mutex_, and take_render_results brings the outcome back
// under the lock for draw to paint. Change counters link the stages, so an unchanged element skips
// the costly offsetting and an edit made in between still leads to a new outline. write_dxf stands
// apart and reads the corners directly.
constexpr double kSampleStep = 0.05235987755982988;  // 3 degrees
// Half a step. It keeps the last sample clear of the tangent point, which is added separately: a
// 90 degree arc is sampled at 3, 6 and so on up to 87 degrees, 29 points, and rounding cannot add
// one at 90.
constexpr double kEndMargin = 0.02617993877991494;   // 1.5 degrees
// More samples than one turn never needs.
constexpr int kMaxSamples = 121;

bool finite_image_point(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

uint32_t with_alpha(uint32_t rgba, uint8_t alpha) { return (rgba & 0x00FFFFFFu) | (uint32_t{alpha} << 24); }

}  // namespace

// Lists the centre line in the direction of travel: for each corner the inner points of its arc,
// then its departure point and the arrival point of the next corner. A closed square with zero
// radii gives 8 points. Returns false if a point or an arc angle is not finite; the list is then
// filled but must not be used.
bool GRoundedPolyline::sample_center_line(const GRoundedPolylineRenderData& data, std::vector<GPoint>& points) {
  points.clear();
  const PlaneTransform& t = data.reference_transform;
  const size_t n = data.corners.size();
  bool finite = true;
  auto add = [&](const GPoint& plane) {
    const GPoint p = t.plane_to_image(plane);
    finite = finite && finite_image_point(p);
    points.push_back(p);
  };
  for (size_t i = 0; i < n; ++i) {
    const GRoundedPolylineRenderData::Corner& c = data.corners[i];
    if (c.radius > 0) {
      if (c.right_turn) {
        double start = c.arrival_angle, end = c.departure_angle;
        normalize_angle_range(start, end);
        int k = 0;
        // The cap ends the loop when the end angle is infinite and the comparison would never
        // fail.
        for (double a = start + kSampleStep; a < end - kEndMargin && k < kMaxSamples; a += kSampleStep, ++k)
          add(c.center + GVector(std::cos(a), std::sin(a)) * c.radius);
      } else {
        // A left turn runs through falling angles, so the range is taken from departure to arrival
        // and walked from its end down; the samples still lead from arrival to departure.
        double start = c.departure_angle, end = c.arrival_angle;
        normalize_angle_range(start, end);
        int k = 0;
        for (double a = end - kSampleStep; a > start + kEndMargin && k < kMaxSamples; a -= kSampleStep, ++k)
          add(c.center + GVector(std::cos(a), std::sin(a)) * c.radius);
      }
      // Angles that are no numbers give no samples, and no band either.
      finite = finite && std::isfinite(c.arrival_angle) && std::isfinite(c.departure_angle);
    }
    // The last corner of an open polyline starts no leg; the modulo wraps to corner 0 only when
    // the line is closed.
    if (data.closed || i + 1 < n) {
      add(c.departure_point);
      add(data.corners[(i + 1) % n].arrival_point);
    }
  }
  return finite;
}

std::shared_ptr<GElementRenderData> GRoundedPolyline::create_render_data() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Compared with the counter of the last result taken back, this tells whether the outline must
  // be rebuilt.
  const int32_t counter = get_change_counter();
  auto data = std::make_shared<GRoundedPolylineRenderData>(counter, counter != get_taken_counter());
  refresh_reference_transform();
  data->reference_transform = reference_transform_;
  data->closed = closed_;
  data->line_width = display_line_width();
  data->outline_width = outline_width_;
  // Each label's snapshot is issued with the element's.
  const auto snapshot = [](Label_Dimension& label) {
    label.set_issued_counter(label.get_change_counter());
    return label.create_render_data();
  };
  data->corners.reserve(corners_.size());
  for (Corner& c : corners_) {
    // The label pointers travel with the copied geometry, and the label snapshots are pushed in
    // the same order, so index i means the same corner in all four lists.
    data->corners.push_back({c.center, c.radius, c.right_turn, c.arrival_point, c.departure_point, c.arrival_angle,
                             c.departure_angle, c.edge_label, c.radius_label, c.angle_label});
    data->edge_label_data.push_back(snapshot(*c.edge_label));
    data->radius_label_data.push_back(snapshot(*c.radius_label));
    data->angle_label_data.push_back(snapshot(*c.angle_label));
  }
  return data;
}

void GRoundedPolyline::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& render_data,
                                      bool quick) {
  auto* data = dynamic_cast<GRoundedPolylineRenderData*>(render_data.get());
  if (!data) return;
  CrashLogContext context("GRoundedPolyline");
  const std::vector<GRoundedPolylineRenderData::Corner>& corners = data->corners;
  const size_t n = corners.size();
  if (n == 0) {
    data->outline_valid = false;
    return;
  }
  bool degenerate = (n > 1 && corners[0].center == corners[1].center) ||
                    (n > 2 && corners[0].center == corners[2].center);
  std::vector<GPoint> points;
  // Other coinciding corners give tangent points that are no numbers; such
  // a contour is drawn as the markers too, so that no NaN reaches Clipper.
  if (!degenerate && data->changed) degenerate = !sample_center_line(*data, points);
  if (!degenerate && data->changed && !std::isfinite(data->line_width)) degenerate = true;
  if (degenerate) {
    data->outline_valid = false;
    if (data->changed) {
      std::vector<GPoint> centers;
      // At most four centres, matching the four layer pairs draw paints for markers.
      for (size_t i = 0; i < n && i < 4; ++i) centers.push_back(data->reference_transform.plane_to_image(corners[i].center));
      data->outline = degenerate_markers(graphics, centers, data->line_width, data->outline_width);
    }
    return;
  }
  data->outline_valid = true;
  if (data->changed) {
    ClipperLib::Path path;
    path.reserve(points.size());
    bool ok = true;
    for (const GPoint& p : points) {
      ClipperLib::IntPoint q;
      // After the first point that cannot be converted the rest are no longer tried and Clipper is
      // not run; polygons then stays empty.
      ok = ok && ClipperDrawData::to_clipper(p, q);
      path.push_back(q);
    }
    ClipperLib::Paths polygons;
    if (ok) {
      try {
        ClipperLib::ClipperOffset offsetter(2.0);
        // Measured in Clipper's integer units, like the offset passed to Execute, which is half
        // the width because the line grows to both sides: a width of 6 gives 3 times kScale.
        offsetter.ArcTolerance = 40.0;
        offsetter.AddPath(path, ClipperLib::jtRound, data->closed ? ClipperLib::etClosedLine : ClipperLib::etOpenButt);
        offsetter.Execute(polygons, data->line_width / 2 * ClipperDrawData::kScale);
      } catch (const ClipperLib::clipperException& e) {
        polygons.clear();
        crash_log_message("GRoundedPolyline", std::string("clipper: ") + e.what());
      }
    }
    data->outline = graphics.createPolygonDrawData();
    if (data->outline)
      data->outline->setPolygonsWithBorder(polygons, 1, 2, "GRoundedPolyline:paths", 1, data->outline_width);
    data->outline_points = std::move(points);
  }
  for (size_t i = 0; i < n; ++i) {
    if (i < data->edge_label_data.size() && data->edge_label_data[i])
      corners[i].edge_label->renderGraphics(graphics, data->edge_label_data[i], quick);
    if (i < data->radius_label_data.size() && data->radius_label_data[i])
      corners[i].radius_label->renderGraphics(graphics, data->radius_label_data[i], quick);
    if (i < data->angle_label_data.size() && data->angle_label_data[i])
      corners[i].angle_label->renderGraphics(graphics, data->angle_label_data[i], quick);
  }
}

void GRoundedPolyline::take_render_results(std::shared_ptr<GElementRenderData>& render_data) {
  auto* data = dynamic_cast<GRoundedPolylineRenderData*>(render_data.get());
  if (!data) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // An unchanged snapshot carries no outline, so the earlier results stay in place.
  if (data->changed) {
    has_render_results_ = true;
    rendered_centers_.clear();
    for (const auto& c : data->corners) rendered_centers_.push_back(data->reference_transform.plane_to_image(c.center));
    if (data->outline && data->outline != rendered_outline_) rendered_outline_ = data->outline;
    rendered_outline_flag_ = data->outline_valid;
    if (!data->outline_points.empty()) {
      std::vector<GPoint> outline = data->outline_points;
      if (data->closed) outline.push_back(outline.front());
      activate_interaction_.use_element_points = false;
      activate_interaction_.polyline = true;
      activate_interaction_.point_list = std::move(outline);
    }
    // Records the snapshot's counter, not the current one: if the snapshot was made at 7 and an
    // edit has raised the element to 8, the next snapshot still counts as changed.
    set_taken_counter(data->change_counter);
  }
  // Corners may have been added or removed since the snapshot, so only the indices both have are
  // used.
  const size_t n = std::min(corners_.size(), data->corners.size());
  for (size_t i = 0; i < n; ++i) {
    Corner& c = corners_[i];
    if (i < data->edge_label_data.size() && data->edge_label_data[i])
      c.edge_label->take_render_results(data->edge_label_data[i]);
    if (i < data->radius_label_data.size() && data->radius_label_data[i])
      c.radius_label->take_render_results(data->radius_label_data[i]);
    if (i < data->angle_label_data.size() && data->angle_label_data[i])
      c.angle_label->take_render_results(data->angle_label_data[i]);
  }
}

std::shared_ptr<ClipperDrawData> GRoundedPolyline::get_rendered_outline() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return rendered_outline_;
}

bool GRoundedPolyline::rendered_outline_valid() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return rendered_outline_flag_;
}

std::vector<GPoint> GRoundedPolyline::get_rendered_centers() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return rendered_centers_;
}

void GRoundedPolyline::draw(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const bool active = is_active();
  ElementHost* host = get_edit_core();
  draw_reference_grid(graphics, flags);
  const uint32_t body = with_alpha(color_.to_rgba(false, flags, active), overall_opacity_);
  const uint32_t contrast = color_.to_rgba(true, flags, active);
  if (rendered_outline_) {
    // A valid outline has one pair of body and contrast layers, 1 and 2; the degenerate markers
    // use up to four pairs, layers 1 to 8.
    const int parts = rendered_outline_flag_ ? 1 : 4;
    for (int k = 1; k <= parts; ++k) {
      if (!host || host->shows_primary_unit_label(flags, active)) {
        rendered_outline_->setLayerColor(2 * k - 1, body);
        rendered_outline_->drawLayer(2 * k - 1);
      }
      if (!host || host->shows_alternative_unit_label(flags, active)) {
        rendered_outline_->setLayerColor(2 * k, contrast);
        rendered_outline_->drawLayer(2 * k);
      }
    }
  }
  // Degenerate corners may have no usable tangent points to place guides or labels by, so only the
  // markers are drawn.
  if (!rendered_outline_flag_) return;
  const int n = static_cast<int>(corners_.size());
  if (flags & 2) {
    for (int i = 0; i < n; ++i) {
      const Corner& c = corners_[static_cast<size_t>(i)];
      if (c.move_interaction->get_state() != InteractionState::Active) continue;
      const GPoint a = to_image(corners_[static_cast<size_t>(prev_index(i))].departure_point);
      const GPoint b = to_image(c.arrival_point);
      const GPoint d = to_image(c.departure_point);
      const GPoint e = to_image(corners_[static_cast<size_t>(next_index(i))].arrival_point);
      // Extends the leg by its own length at both ends: for a leg from (0, 0) to (10, 0) the guide
      // runs from (-10, 0) to (20, 0).
      graphics.drawPolyline({a - (b - a), b + (b - a)}, false, 0xFFFFFFFFu);
      graphics.drawPolyline({d - (e - d), e + (e - d)}, false, 0xFFFFFFFFu);
    }
  }
  for (int i = 0; i < n; ++i) {
    const Corner& c = corners_[static_cast<size_t>(i)];
    // The edge label belongs to the side that leaves corner i; an open end has no arc and so shows
    // no radius or angle label.
    if (side_exists(i) && !c.edge_label->is_hidden()) c.edge_label->draw(graphics, flags);
    if (is_open_end(i)) continue;
    if (!c.radius_label->is_hidden()) c.radius_label->draw(graphics, flags);
    if (!c.angle_label->is_hidden()) c.angle_label->draw(graphics, flags);
  }
}

void GRoundedPolyline::write_dxf(DxfSink& sink, double) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int n = static_cast<int>(corners_.size());
  for (int i = 0; i < n; ++i) {
    const Corner& c = corners_[static_cast<size_t>(i)];
    if (!is_open_end(i)) {
      // Negating the angles mirrors the y axis and reverses their order, so the ends are swapped
      // to keep the arc running counter-clockwise: a right turn from -90 to 0 degrees becomes 0 to
      // 90.
      if (c.right_turn)
        sink.add_arc(c.center, c.radius, -c.departure_angle, -c.arrival_angle);
      else
        sink.add_arc(c.center, c.radius, -c.arrival_angle, -c.departure_angle);
    }
    if (side_exists(i)) sink.add_line(c.departure_point, corners_[static_cast<size_t>(next_index(i))].arrival_point);
  }
}
