/*
 * Turns the pull on a corner's handle into a new radius and centre, with both adjoining sides kept
 * in place. Starting a drag, or the first draw, stores the corner's vertex, bisector and side
 * normal in plane coordinates. Later moves are solved against these stored values, not against the
 * geometry they have just changed.
 */
#include "editcore/elements/polyline/GRoundedPolyline_DragCorner.h"

#include <cmath>

#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"

GRoundedPolyline::Interaction_DragCorner::Interaction_DragCorner(GRoundedPolyline* element, uint32_t corner_id)
    : Interaction_DragPoint(element, static_cast<int32_t>(corner_id)), corner_id_(corner_id), polyline_(element) {
  draw_hook = [this](EditCoreGraphics* graphics, int32_t n) { draw_corner_handle(graphics, n); };
  set_point_hook = [this](int32_t n, const GPoint& q) { move_to(n, q); };
}

void GRoundedPolyline::Interaction_DragCorner::startDrag(const GPoint& view_position) {
  Interaction_DragPoint::startDrag(view_position);
  prepare();
}

void GRoundedPolyline::Interaction_DragCorner::prepare() {
  std::lock_guard<std::recursive_mutex> lock(polyline_->mutex_);
  const int i = polyline_->corner_index(corner_id_);
  const auto [valid, v] = polyline_->corner_vertex(i);
  vertex_valid_ = valid;
  if (!valid) return;
  const Corner& c = polyline_->corners_[static_cast<size_t>(i)];
  const Corner& next = polyline_->corners_[static_cast<size_t>(polyline_->next_index(i))];
  vertex_ = v;
  direction_ = c.bisector;
  GVector e = next.arrival_point - c.departure_point;
  normalize_vector(e);
  normal_ = GVector(-e.y, e.x);
  // Set only on success, so drawing tries again while no vertex has been found.
  prepared_ = true;
}

void GRoundedPolyline::Interaction_DragCorner::draw_corner_handle(EditCoreGraphics* graphics, int32_t) {
  if (!graphics) return;
  if (!prepared_) prepare();
  if (!vertex_valid_) return;
  GPoint p;
  {
    std::lock_guard<std::recursive_mutex> lock(polyline_->mutex_);
    const int i = polyline_->corner_index(corner_id_);
    if (i < 0) return;
    const Corner& c = polyline_->corners_[static_cast<size_t>(i)];
    // The bisector points from the arc's middle to the centre, so going back one radius gives the
    // handle.
    p = polyline_->to_image(c.center - direction_ * c.radius);
  }
  if (std::isfinite(p.x) && std::isfinite(p.y)) graphics->draw_default_motion_handle(p.x, p.y);
}

void GRoundedPolyline::Interaction_DragCorner::move_to(int32_t, const GPoint& q) {
  if (!vertex_valid_) return;
  {
    UndoOp quiet = polyline_->quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(polyline_->mutex_);
    const int i = polyline_->corner_index(corner_id_);
    if (i < 0) return;
    const GPoint P = polyline_->to_plane(q);
    const GVector w = P - vertex_;
    // Dropping the sideways part of the pull keeps the arc's middle on the bisector.
    const GPoint g = vertex_ + direction_ * (w.x * direction_.x + w.y * direction_.y);
    Corner& c = polyline_->corners_[static_cast<size_t>(i)];
    // The normal must point to the circle's side of the outgoing side, hence the flip for a left
    // turn.
    const GVector n = c.right_turn ? normal_ : GVector(-normal_.x, -normal_.y);
    const GVector gv = g - vertex_;
    // Solves (gv + r * direction) · n = r: the centre lies one radius from the side. At a right
    // angle, a pull of 10 gives 7.07 / 0.293, about 24.1.
    const double r = -(gv.x * n.x + gv.y * n.y) / (n.x * direction_.x + n.y * direction_.y - 1);
    if (!std::isfinite(r) || !std::isfinite(g.x) || !std::isfinite(g.y)) return;
    if (r >= 0) {
      c.radius = r;
      c.center = g + direction_ * r;
    } else {
      // Pulled outward past the vertex, the corner stays sharp there.
      c.radius = 0;
      c.center = vertex_;
    }
    polyline_->update_corner_geometry(polyline_->prev_index(i));
    polyline_->update_corner_geometry(i);
    polyline_->update_corner_geometry(polyline_->next_index(i));
    polyline_->update_bounding_box();
  }
  // Listeners run after the element mutex is released.
  polyline_->change_listeners().dispatch();
  polyline_->needs_redraw();
}
