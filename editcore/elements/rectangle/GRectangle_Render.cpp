// GRectangle: snapshots, the band, label gaps, inset fill and corner discs
// built on the render workers, the handle drawings and the frame drawing.

#include <algorithm>
#include <cmath>
#include <sstream>

#include <clipper.hpp>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "editcore/element/ElementHost.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/elements/rectangle/GRectangleRenderData.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/geometry/Polygon.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

constexpr double kRectScale = ClipperDrawData::kScale;
constexpr int kDiscPoints = 27;
constexpr double kDiscStep = 0.23271056693257727;  // 2π / 27

bool point_is_finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

GVector unit_towards(const GPoint& from, const GPoint& to) {
  GVector d = to - from;
  normalize_vector(d);
  return d;
}

// 40 path units, or more for a very wide line: the round joins of a band
// are rounded relative to its width, which bounds their number of points.
double arc_tolerance_for(double line_width) {
  return std::max(40.0, std::fabs(line_width * 0.5 * kRectScale) * 1e-4);
}

// The path through the points; false when one cannot be held in Clipper's integers.
bool to_path(const std::vector<GPoint>& points, ClipperLib::Path& path) {
  path.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    if (!ClipperDrawData::to_clipper(points[i], path[i])) return false;
  return true;
}

std::string geometry_text(const std::array<GPoint, 4>& c, double angle) {
  std::ostringstream s;
  for (size_t i = 0; i < 4; ++i) s << "corner[" << i << "]=" << c[i].x << ";" << c[i].y << " ";
  s << "angle=" << angle;
  return s.str();
}

// A disc of radius r at every corner that can be drawn: parts 2i + 1 with
// their contour in part 2i + 2.
void add_corner_discs(EditCoreGraphics& graphics, GRectangle::GRectangleRenderData& snap) {
  snap.draw_data = graphics.createPolygonDrawData();
  if (!snap.draw_data) return;
  const double lw = snap.stroke_width;
  const double r = lw * 2 == 0 ? 8.0 : 2 * lw;
  for (size_t i = 0; i < 4; ++i) {
    const GPoint& c = snap.corners[i];
    std::vector<GPoint> disc;
    for (int j = 0; j < kDiscPoints; ++j) {
      const double t = j * kDiscStep;
      disc.emplace_back(c.x + r * std::cos(t), c.y + r * std::sin(t));
    }
    ClipperLib::Path path;
    if (!to_path(disc, path)) continue;
    const int32_t part = static_cast<int32_t>(2 * i + 1);
    snap.draw_data->setPolygonsWithBorder(ClipperLib::Paths{path}, part, part + 1, "GRectangle(illegal)", 1,
                                          snap.outline_width);
  }
}

// The band of the line width along the outline, cut open where a side
// label sits inside it, and the fill inset from it.
bool add_band_and_fill(EditCoreGraphics& graphics, GRectangle::GRectangleRenderData& snap) {
  const std::array<GPoint, 4>& c = snap.corners;
  const double lw = snap.stroke_width;
  // The band must stay within Clipper's integers.
  for (const GPoint& p : c) {
    ClipperLib::IntPoint unused;
    if (!ClipperDrawData::to_clipper(GPoint(std::fabs(p.x) + std::fabs(lw), std::fabs(p.y) + std::fabs(lw)), unused))
      return false;
  }
  ClipperLib::ClipperOffset offsetter(2.0, 0.25);
  offsetter.ArcTolerance = arc_tolerance_for(lw);
  const bool closed = (!snap.edge_label_fits[0] && !snap.edge_label_fits[1]) || snap.side_labels_hidden;
  if (closed) {
    ClipperLib::Path path;
    if (!to_path({c[0], c[1], c[2], c[3]}, path)) return false;
    offsetter.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedLine);
  } else {
    const double gap0 = snap.edge_label_fits[0] ? snap.text_widths[0] + snap.label_margin : -lw;
    const double gap1 = snap.edge_label_fits[1] ? snap.text_widths[1] + snap.label_margin : -lw;
    const GVector e01 = unit_towards(c[0], c[1]);
    const GVector e30 = unit_towards(c[3], c[0]);
    const GPoint m01 = midpoint(c[0], c[1]);
    const GPoint m30 = midpoint(c[0], c[3]);
    ClipperLib::Path a, b;
    if (!to_path({m30 + e30 * (gap1 / 2), c[0], m01 - e01 * (gap0 / 2)}, a)) return false;
    if (!to_path({m01 + e01 * (gap0 / 2), c[1], c[2], c[3], m30 - e30 * (gap1 / 2)}, b)) return false;
    offsetter.AddPath(a, ClipperLib::jtRound, ClipperLib::etOpenButt);
    offsetter.AddPath(b, ClipperLib::jtRound, ClipperLib::etOpenButt);
  }
  ClipperLib::Paths band;
  offsetter.Execute(band, lw * 0.5 * kRectScale);
  snap.draw_data = graphics.createPolygonDrawData();
  if (!snap.draw_data) return true;
  snap.draw_data->setPolygonsWithBorder(band, 1, 2, "GRectangle:paths", 1, snap.outline_width);
  if (!snap.fill_visible) return true;
  const double inset = lw * 0.5 + snap.outline_width;
  // A fill that the inset would swallow is not made.
  if (!(point_distance(c[0], c[2]) > 2 * inset) || !(point_distance(c[1], c[3]) > 2 * inset)) return true;
  ClipperLib::Path outline;
  if (!to_path({c[0], c[1], c[2], c[3]}, outline)) return true;
  ClipperLib::ClipperOffset fill_offsetter(2.0, 0.25);
  fill_offsetter.ArcTolerance = arc_tolerance_for(lw);
  fill_offsetter.AddPath(outline, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths fill;
  fill_offsetter.Execute(fill, -inset * kRectScale);
  if (!fill.empty()) snap.draw_data->setPolygonsWithBorder(fill, 3, 4, "GRectangle:bkg", 1, 0);
  return true;
}

}  // namespace

bool GRectangle::is_geometry_drawable() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return geometry_drawable_;
}

bool GRectangle::has_render_results() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return has_render_results_;
}

std::shared_ptr<ClipperDrawData> GRectangle::get_draw_data() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return draw_data_;
}

std::shared_ptr<GElementRenderData> GRectangle::create_render_data() {
  const GPoint rotate = rotate_handle_position();
  const GPoint center = center_position();
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int32_t counter = get_change_counter();
  // Against what was taken back: an earlier snapshot may be superseded unrendered.
  auto data = std::make_shared<GRectangleRenderData>(counter, counter != get_taken_counter());
  snapshot_counter_ = counter;
  data->corners = corners_;
  data->rotate_handle = rotate;
  data->center_handle = center;
  data->transform = reference_transform_;
  data->stroke_width = line_width_ * line_width_magnification_;
  data->outline_width = outline_width_;
  data->fill_visible = !is_fill_invisible();
  data->edge_label_fits = edge_label_fits_;
  data->side_labels_hidden = labels_[0]->is_hidden() && labels_[1]->is_hidden();
  // The side labels are laid out here, on the owning thread: the worker
  // only reads their widths.
  ++updating_labels_;
  for (size_t k = 0; k < 2; ++k) {
    labels_[k]->update_layout();
    data->text_widths[k] = labels_[k]->get_text_width();
  }
  --updating_labels_;
  data->label_margin = 2 * 0.3 * labels_[0]->get_font_size() * labels_[0]->get_font_magnification();
  for (size_t i = 0; i < 4; ++i) {
    data->labels[i] = labels_[i];
    labels_[i]->set_issued_counter(labels_[i]->get_change_counter());
    data->label_data[i] = labels_[i]->create_render_data();
  }
  return data;
}

bool GRectangle::has_changed_since_render() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (get_change_counter() != snapshot_counter_) return true;
  for (const auto& l : labels_)
    if (l->has_changed_since_render()) return true;
  return false;
}

void GRectangle::renderGraphics(EditCoreGraphics& graphics, std::shared_ptr<GElementRenderData>& data, bool flag) {
  auto* snap = dynamic_cast<GRectangleRenderData*>(data.get());
  if (!snap) return;
  CrashLogContext context("GRectangle");
  const std::array<GPoint, 4>& c = snap->corners;
  const PlaneTransform& t = snap->transform;
  // A corner that is no finite point (a plane that maps it nowhere) can be
  // neither drawn nor compared with the horizon.
  bool finite = true;
  for (const GPoint& p : c) finite = finite && point_is_finite(p);
  bool drawable = finite;
  if (finite) {
    const double w0 = t.depth_at(c[0]), w1 = t.depth_at(c[1]), w2 = t.depth_at(c[2]), w3 = t.depth_at(c[3]);
    if (w1 * w0 < 0 || w2 * w0 < 0 || w0 * w3 < 0) drawable = false;
  }
  const bool degenerate = (c[1].x == c[0].x && c[1].y == c[0].y) || (c[2].x == c[0].x && c[2].y == c[0].y);
  if (degenerate) drawable = false;
  if (snap->changed) {
    try {
      if (!drawable) {
        add_corner_discs(graphics, *snap);
      } else if (!std::isfinite(snap->stroke_width) || !std::isfinite(snap->outline_width)) {
        // A width that is no finite number would make the offset NaN: this
        // render builds nothing and the previous picture stays.
        crash_log_message("GRectangle", "stroke width " + std::to_string(snap->stroke_width));
      } else if (!add_band_and_fill(graphics, *snap)) {
        add_corner_discs(graphics, *snap);
        drawable = false;
      }
    } catch (const ClipperLib::clipperException& e) {
      snap->draw_data.reset();
      crash_log_message("GRectangle", std::string("clipper: ") + e.what());
    }
  }
  snap->geometry_drawable = drawable;
  if (!drawable) return;
  for (size_t i = 0; i < 4; ++i)
    if (snap->label_data[i]) snap->labels[i]->renderGraphics(graphics, snap->label_data[i], flag);
}

void GRectangle::take_render_results(std::shared_ptr<GElementRenderData>& data) {
  auto* snap = dynamic_cast<GRectangleRenderData*>(data.get());
  if (!snap) return;
  // Under the element mutex, which a frame holds while it draws.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (snap->changed) {
    has_render_results_ = true;
    for (size_t i = 0; i < 4; ++i) display_points_[i] = snap->corners[i];
    display_points_[kRotatePoint] = snap->rotate_handle;
    display_points_[kCenterPoint] = snap->center_handle;
    // A render that built nothing keeps the previous picture.
    if (snap->draw_data) draw_data_ = snap->draw_data;
    geometry_drawable_ = snap->geometry_drawable;
    set_taken_counter(snap->change_counter);
  }
  // Labels that were not rendered have nothing to give.
  if (!snap->geometry_drawable) return;
  for (size_t i = 0; i < 4; ++i)
    if (snap->label_data[i]) snap->labels[i]->take_render_results(snap->label_data[i]);
}

void GRectangle::draw(EditCoreGraphics& graphics, uint64_t flags) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const bool active = is_active();
  ElementHost* host = get_edit_core();
  const uint32_t line = color_.to_rgba(false, flags, active);
  const uint32_t contour = color_.to_rgba(true, flags, active);
  const bool primary = !host || host->shows_primary_unit_label(flags, active);
  const bool alternative = !host || host->shows_alternative_unit_label(flags, active);
  if (draw_data_) {
    if (geometry_drawable_) {
      if (primary) {
        draw_data_->setLayerColor(1, line);
        draw_data_->drawLayer(1);
      }
      if (alternative) {
        draw_data_->setLayerColor(2, contour);
        draw_data_->drawLayer(2);
      }
      if (!is_fill_invisible()) {
        draw_data_->setLayerColor(3, get_fill_rgba(flags, active));
        draw_data_->drawLayer(3);
      }
    } else {
      for (int32_t k = 1; k <= 4; ++k) {
        if (primary) {
          draw_data_->setLayerColor(2 * k - 1, line);
          draw_data_->drawLayer(2 * k - 1);
        }
        if (alternative) {
          draw_data_->setLayerColor(2 * k, contour);
          draw_data_->drawLayer(2 * k);
        }
      }
    }
  }
  if (!geometry_drawable_) return;
  if (flags & 2) {
    // The two sides at a dragged corner, each extended by its own length at both ends.
    for (size_t n = 0; n < 4; ++n) {
      if (corner_interactions_[n].get_state() != InteractionState::Active) continue;
      const GPoint& f = display_points_[n];
      const GPoint& p = display_points_[(n + 3) % 4];
      const GPoint& q = display_points_[(n + 1) % 4];
      graphics.drawPolyline({p - (f - p), f + (f - p)}, false, 0xFFFFFFFFu);
      graphics.drawPolyline({q - (f - q), f + (f - q)}, false, 0xFFFFFFFFu);
    }
  }
  for (const auto& l : labels_)
    if (!l->is_hidden()) l->draw(graphics, flags);
}

void GRectangle::draw_rotate_handle(EditCoreGraphics* graphics, const GPoint& position) {
  if (!graphics) return;
  double a = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!has_render_results_) return;
    const GVector d = display_points_[1] - display_points_[2];
    a = std::atan2(d.y, d.x) + 1.5707963267948966;
    const std::vector<GPoint> corners(display_points_.begin(), display_points_.begin() + 4);
    if (Polygon::area(corners) <= 0) a += 3.1415927410125732;
  }
  graphics->draw_default_rotate_handle(position.x, position.y, a);
}

void GRectangle::draw_move_handle(EditCoreGraphics* graphics, const GPoint& position) {
  if (!graphics) return;
  CrashLogContext context("GRectangle");
  if (std::isnan(position.x)) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    context.add(geometry_text(corners_, angle_));
  }
  graphics->draw_default_motion_handle(position.x, position.y);
}
