/*
 * Keeps a rectangle as two opposite image corners, 0 and 2, and the angle of its first axis in the
 * reference plane; derive_locked works out everything else from these. Each edit maps the pointer
 * into the plane, finds the new diagonal there, maps it back to the image and calls derive_locked.
 * Dimensions, label layout and redraw follow once the lock is released. The plane comes from the
 * reference element, which is looked up before mutex_ is taken, and is identity when there is
 * none.
 */
#include "editcore/elements/rectangle/GRectangle.h"

#include <algorithm>
#include <cmath>

#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement_Reference.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "editcore/snapping/SnapElementList.h"
#include "editcore/units/Dimension.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The coordinate of p along axis; it is a true length only because the axes passed in are unit
// vectors.
double dot_of(const GPoint& p, const GPoint& axis) { return p.x * axis.x + p.y * axis.y; }

// x·u + y·v.
GPoint plane_point(double x, const GPoint& u, double y, const GPoint& v) {
  // Undoes a pair of dot_of calls, since u and v are perpendicular unit vectors.
  return GPoint(x * u.x + y * v.x, x * u.y + y * v.y);
}

GPoint rect_midpoint(const GPoint& a, const GPoint& b) { return GPoint((a.x + b.x) / 2, (a.y + b.y) / 2); }

// The point of the line a-b nearest to p; a when the line has no direction.
GPoint foot_on_line(const GPoint& p, const GPoint& a, const GPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  // The negated test also catches NaN, and the second one an overflow, so the division below has a
  // usable divisor.
  if (!(l2 > 0) || !std::isfinite(l2)) return a;
  // For a (0, 0), b (10, 0) and p (3, 4), t is 30 / 100 = 0.3 and the foot is (3, 0). t is not
  // clamped, so the foot may lie beyond either end.
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2;
  return GPoint(a.x + t * dx, a.y + t * dy);
}

}  // namespace

// Builds the four labels, binds their editors and wires the drag interactions to this object.
// Point numbers 0 to 3 are the corners, and edge k joins corner k to corner (k + 1) % 4, the
// numbering move_edge expects. The hooks capture this, so they hold only while the rectangle stays
// at its address.
GRectangle::GRectangle()
    : GElement_Styled(&mutex_, make_style_steps("rectangle", kFollowNotify, kFollowRedraw, kFollowRedraw,
                                        {"color", "line-width", "line-width-magnification", false, false,
                                         "font-size", "font-size-magnification"},
                                        kFollowLabelLayout, kFollowLabelLayout)),
      MixinGElementFillColor(this, &mutex_),
      corner_interactions_{Interaction_DragPoint(this, 0), Interaction_DragPoint(this, 1),
                           Interaction_DragPoint(this, 2), Interaction_DragPoint(this, 3)},
      rotate_interaction_(this, kRotatePoint),
      move_interaction_(this, kCenterPoint),
      edge_interactions_{Interaction_DragLine(this, 0, 1), Interaction_DragLine(this, 1, 2),
                         Interaction_DragLine(this, 2, 3), Interaction_DragLine(this, 3, 0)} {
  reference_transform_.set_valid(0, 0);
  // Slots 0 and 1 are lengths, slot 2 is the area and slot 3 the perimeter, which is a length as
  // well.
  const UnitClass units[4] = {UnitClass::Length, UnitClass::Length, UnitClass::Area, UnitClass::Length};
  for (size_t i = 0; i < 4; ++i) {
    auto label = std::make_shared<Label_Dimension>(units[i]);
    // The undefined value is formatted at once, as reading it back does, so
    // that a new rectangle writes what it reads.
    if (const auto d = label->get_dimension(0)) d->set_format(DimensionFormat(d->format()));
    label->set_text_mode(false);
    label->set_parent(this);
    label->set_id(static_cast<int32_t>(i));
    label_editors_[i].set_label(this, static_cast<int32_t>(i));
    label->set_parent_edit_text_interaction(&label_editors_[i]);
    // The move empties label, so it has to be the last use in the loop.
    labels_[i] = std::move(label);
  }
  const CorePrefs_DrawingTools& prefs = EditCorePreferences::drawing_tools_prefs();
  labels_[2]->set_prefix_text(prefs.get_prefix_text(PrefixText_GeneralArea));
  labels_[3]->set_prefix_text(prefs.get_prefix_text(PrefixText_GeneralPerimeter));
  rotate_interaction_.handle_hook = [this](EditCoreGraphics* g, const GPoint& p) { draw_rotate_handle(g, p); };
  rotate_interaction_.magnifier = false;
  move_interaction_.handle_hook = [this](EditCoreGraphics* g, const GPoint& p) { draw_move_handle(g, p); };
  move_interaction_.magnifier = false;
  for (int k = 0; k < 4; ++k) {
    // The side passes through the pointer's foot on the dragged (and snapped) line.
    edge_interactions_[static_cast<size_t>(k)].move_hook = [this, k](const GPoint&, const GPoint& pointer,
                                                                     const GPoint& first, const GPoint& second) {
      move_edge(k, foot_on_line(pointer, first, second));
    };
  }
  activate_interaction_.element = this;
  activate_interaction_.closed = true;
  activate_interaction_.pairs_given = true;
  activate_interaction_.index_pairs = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  update_label_types();
  set_show_area(false);
  set_show_circumference(false);
  set_color(ElementColor::from_index(0));
  set_font_base_size(24);
  set_line_width(24);
  update_outline_width();
}

GRectangle::~GRectangle() {
  // The labels hold the listeners weakly; dropping them first ends every call back.
  for (auto& l : label_listeners_) l.reset();
}

std::shared_ptr<GElement> GRectangle::new_instance() const { return std::make_shared<GRectangle>(); }

// The labels record their own changes as undo steps; made while this
// element's mutex is held, an outermost one would snapshot the document
// under its lock. Their changes follow from the rectangle's own, which the
// caller's step records, so they stay quiet.
UndoOp GRectangle::quiet_label_steps() {
  // The caller must keep the returned UndoOp alive for as long as the label steps are to stay
  // quiet. Without a host there is no history to suppress, and an empty one is returned.
  ElementHost* host = get_edit_core();
  return host ? host->get_undo_history().suppress() : UndoOp();
}

// Gives 0 to 3 back unchanged and turns anything else into -1.
int GRectangle::label_slot(int index) { return index >= 0 && index < 4 ? index : -1; }

// ---------------------------------------------------------------- plane

PlaneTransform GRectangle::lookup_reference_transform() const {
  // Identity makes plane and image coordinates the same. It is the answer without a host, with id
  // 0, and when the id finds nothing or an element that is not a reference.
  PlaneTransform t;
  t.set_identity();
  ElementHost* host = get_edit_core();
  const int32_t id = get_reference_id();
  if (!host || id == 0) return t;
  const auto element = host->get_element_by_id(id);
  if (const auto* reference = dynamic_cast<const GElement_Reference*>(element.get()))
    return reference->get_plane_transform();
  return t;
}

// The caller must hold mutex_ and have set reference_transform_. The corners are given in image
// coordinates, the angle in the plane.
void GRectangle::derive_locked(const GPoint& corner0, const GPoint& corner2, double angle) {
  const PlaneTransform& t = reference_transform_;
  angle_ = angle;
  axis_u_ = GPoint(std::cos(angle), std::sin(angle));
  // v is u turned by a quarter: at angle 0, u is (1, 0) and v is (0, -1).
  axis_v_ = GPoint(std::sin(angle), -std::cos(angle));
  // Some callers pass corners_[0] and corners_[2] themselves by reference, so neither may be
  // overwritten with another value before both are read.
  corners_[0] = corner0;
  corners_[2] = corner2;
  plane_corners_[0] = t.image_to_plane(corner0);
  plane_corners_[2] = t.image_to_plane(corner2);
  const GPoint& p0 = plane_corners_[0];
  const GPoint& p2 = plane_corners_[2];
  // Corner 1 takes its u coordinate from corner 2 and its v coordinate from corner 0; corner 3
  // does the reverse. At angle 0, with p0 (10, 50) and p2 (90, 20), corner 1 is (90, 50) and
  // corner 3 is (10, 20).
  plane_corners_[1] = plane_point(dot_of(p2, axis_u_), axis_u_, dot_of(p0, axis_v_), axis_v_);
  plane_corners_[3] = plane_point(dot_of(p0, axis_u_), axis_u_, dot_of(p2, axis_v_), axis_v_);
  corners_[1] = t.plane_to_image(plane_corners_[1]);
  corners_[3] = t.plane_to_image(plane_corners_[3]);
  // The middle is taken in the plane because the mapping to the image need not keep midpoints.
  plane_center_ = rect_midpoint(p0, p2);
}

// Replaces the diagonal and the angle without touching the labels or asking for a redraw; callers
// do that afterwards. reference_transform_cached_ is left as it was.
void GRectangle::set_geometry(const GPoint& corner0, const GPoint& corner2, double angle) {
  const PlaneTransform t = lookup_reference_transform();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  reference_transform_ = t;
  derive_locked(corner0, corner2, angle);
}

// Takes the plane afresh while image corners 0 and 2 and the angle stay as they are; corners 1 and
// 3 move to suit the new plane.
void GRectangle::refresh_plane_geometry() {
  const PlaneTransform t = lookup_reference_transform();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  reference_transform_ = t;
  derive_locked(corners_[0], corners_[2], angle_);
  // Without a host the identity plane is only provisional, so the flag stays false and the next
  // use looks again.
  reference_transform_cached_ = get_edit_core() != nullptr;
}

// Reads the flag under a short lock and lets go before refreshing, so the host is not asked while
// this function holds the mutex.
void GRectangle::ensure_plane() {
  bool cached = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    cached = reference_transform_cached_;
  }
  if (!cached) refresh_plane_geometry();
}

// Called after the geometry lock has been released, for work that reaches the labels.
void GRectangle::after_geometry_change() {
  initLabel();
  update_dimensions();
  update_label_layout();
  needs_redraw();
}

// Numbers 0 to 3 resize the rectangle against the opposite corner, which stays fixed; the two
// special numbers rotate or move it and ignore snap. Any other number changes no geometry.
void GRectangle::move_point(int n, bool snap, const GPoint& p) {
  ensure_plane();
  if (n == kRotatePoint) {
    rotate_to(p);
  } else if (n == kCenterPoint) {
    move_center_to(p);
  } else if (n >= 0 && n < 4) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const PlaneTransform& t = reference_transform_;
    const GPoint& u = axis_u_;
    const GPoint& v = axis_v_;
    const GPoint o = plane_corners_[static_cast<size_t>((n + 2) % 4)];
    GPoint target = p;
    GPoint q = t.image_to_plane(p);
    double xn = dot_of(q, u), yn = dot_of(q, v);
    const double xo = dot_of(o, u), yo = dot_of(o, v);
    if (snap) {
      // The side length is rounded, not the position: with xo = 10 and a length rounded to 35, xn
      // becomes 45. The difference is signed, so the corner may be dragged past the opposite one.
      xn = xo + round_length_to_snap_step(xn - xo);
      yn = yo + round_length_to_snap_step(yn - yo);
      q = plane_point(xn, u, yn, v);
      target = t.plane_to_image(q);
    }
    GPoint c0 = corners_[0], c2 = corners_[2];
    switch (n) {
      // Without snapping, target is still p itself, so the dragged corner does not go through the
      // plane and back.
      case 0: c0 = target; break;
      case 2: c2 = target; break;
      // Only corners 0 and 2 are stored as input, so dragging corner 1 has to move both of them.
      // Corner 0 takes over the new v coordinate and corner 2 the new u coordinate, while the
      // fixed corner 3 supplies the other two; the default case mirrors this for corner 3.
      case 1:
        c0 = t.plane_to_image(plane_point(xo, u, yn, v));
        c2 = t.plane_to_image(plane_point(xn, u, yo, v));
        break;
      default:
        c0 = t.plane_to_image(plane_point(xn, u, yo, v));
        c2 = t.plane_to_image(plane_point(xo, u, yn, v));
        break;
    }
    derive_locked(c0, c2, angle_);
  }
  after_geometry_change();
}

// Moves the side between corners k and k + 1 parallel to itself until it is level with p; other
// values of k are ignored. Just one end of the diagonal changes: corner 0 for sides 0 and 3,
// corner 2 for sides 1 and 2. derive_locked then brings the side's other corner along.
void GRectangle::move_edge(int k, const GPoint& p) {
  if (k < 0 || k > 3) return;
  ensure_plane();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const PlaneTransform& t = reference_transform_;
    const GPoint& u = axis_u_;
    const GPoint& v = axis_v_;
    const GPoint n = t.image_to_plane(p);
    const auto& pc = plane_corners_;
    // The side keeps its length and lies at the snapped distance s from the opposite side.
    const auto along = [](const GPoint& from, const GPoint& to, const GPoint& axis) {
      return (to.x - from.x) * axis.x + (to.y - from.y) * axis.y;
    };
    const auto offset = [](const GPoint& base, double a, const GPoint& ax, double b, const GPoint& bx) {
      return GPoint(base.x + a * ax.x + b * bx.x, base.y + a * ax.y + b * bx.y);
    };
    GPoint p0 = pc[0], p2 = pc[2];
    switch (k) {
      case 0: {
        // s is signed along v. At angle 0, with corner 2 at (90, 20) and corner 3 at (10, 20), e
        // is -80; if s rounds to -40, corner 0 lands on (10, 60).
        const double s = round_length_to_snap_step(along(pc[2], n, v));
        const double e = along(pc[2], pc[3], u);
        p0 = offset(pc[2], e, u, s, v);
        break;
      }
      case 1: {
        const double s = round_length_to_snap_step(along(pc[0], n, u));
        const double e = along(pc[0], pc[3], v);
        p2 = offset(pc[0], e, v, s, u);
        break;
      }
      case 2: {
        const double s = round_length_to_snap_step(along(pc[0], n, v));
        const double e = along(pc[0], pc[1], u);
        p2 = offset(pc[0], e, u, s, v);
        break;
      }
      default: {
        const double s = round_length_to_snap_step(along(pc[2], n, u));
        const double e = along(pc[2], pc[1], v);
        p0 = offset(pc[2], e, v, s, u);
        break;
      }
    }
    derive_locked(t.plane_to_image(p0), t.plane_to_image(p2), angle_);
  }
  update_dimensions();
  update_label_layout();
  needs_redraw();
}

// Places the handle on the u axis through the centre, at least 1.2 times the half width out and so
// beyond the side it belongs to. It lies on corner 2's side of the centre, a choice rotate_to has
// to match.
GPoint GRectangle::rotate_handle_position() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const GPoint c = rect_midpoint(plane_corners_[0], plane_corners_[2]);
  const GPoint d2(plane_corners_[2].x - c.x, plane_corners_[2].y - c.y);
  const double r = std::hypot(d2.x, d2.y);
  const double d = dot_of(d2, axis_u_);
  // s cannot be negative, because d is never larger in size than r; the square root below depends
  // on that.
  const double s = 1.2 * r + 0.5 * d;
  const double t = 1.2 * d;
  // For a half width of 40 and a half height of 30, r is 50, s is 80 and t is 48. The root of 80 *
  // 48 is about 62, which lies between t and s and becomes the distance from the centre.
  const double m = std::max(std::fabs(t), std::min(s, std::sqrt(s * std::fabs(t))));
  const double sigma = t > 0 ? 1.0 : -1.0;
  return reference_transform_.plane_to_image(GPoint(c.x + sigma * m * axis_u_.x, c.y + sigma * m * axis_u_.y));
}

GPoint GRectangle::center_position() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return reference_transform_.plane_to_image(plane_center_);
}

// Turns the rectangle about its plane centre so that the u axis runs through p, keeping its size.
// With centre (50, 35), angle 0 and corner 0 at (10, 50), a pointer at (50, 135) gives a quarter
// turn and puts corner 0 at (35, -5) and corner 2 at (65, 75).
void GRectangle::rotate_to(const GPoint& p) {
  ensure_plane();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const PlaneTransform& t = reference_transform_;
  const GPoint n = t.image_to_plane(p);
  const GPoint c = plane_center_;
  double w = std::atan2(n.y - c.y, n.x - c.x);
  const GPoint d0(plane_corners_[0].x - c.x, plane_corners_[0].y - c.y);
  const GPoint d2(plane_corners_[2].x - c.x, plane_corners_[2].y - c.y);
  // When corner 2 lies on the negative u side, the handle does too, so the pointer's direction is
  // half a turn away from u.
  if (dot_of(d2, axis_u_) < 0) w += kPi;
  // b and h are corner 0's coordinates in the old axes; applied to the new axes, they give the
  // same shape turned.
  const double b = dot_of(d0, axis_u_);
  const double h = dot_of(d0, axis_v_);
  const GPoint u(std::cos(w), std::sin(w));
  const GPoint v(std::sin(w), -std::cos(w));
  const GPoint p0(c.x + b * u.x + h * v.x, c.y + b * u.y + h * v.y);
  const GPoint p2(c.x - b * u.x - h * v.x, c.y - b * u.y - h * v.y);
  derive_locked(t.plane_to_image(p0), t.plane_to_image(p2), w);
}

// Carries corner 0's offset from the old centre over to the new one and mirrors it for corner 2.
// Size and angle are kept in the plane, and nothing is snapped.
void GRectangle::move_center_to(const GPoint& p) {
  ensure_plane();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const PlaneTransform& t = reference_transform_;
  const GPoint c2 = t.image_to_plane(p);
  const GPoint d0(plane_corners_[0].x - plane_center_.x, plane_corners_[0].y - plane_center_.y);
  const double a = dot_of(d0, axis_u_);
  const double h = dot_of(d0, axis_v_);
  const GPoint p0(c2.x + a * axis_u_.x + h * axis_v_.x, c2.y + a * axis_u_.y + h * axis_v_.y);
  const GPoint p2(c2.x - a * axis_u_.x - h * axis_v_.x, c2.y - a * axis_u_.y - h * axis_v_.y);
  derive_locked(t.plane_to_image(p0), t.plane_to_image(p2), angle_);
}

std::array<GPoint, 4> GRectangle::get_corners() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return corners_;
}

std::array<GPoint, 4> GRectangle::get_plane_corners() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return plane_corners_;
}

double GRectangle::get_angle() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return angle_;
}

// ---------------------------------------------------------------- GElement

void GRectangle::setEditCore(ElementHost* host) {
  // The base class takes the host before the parts are connected. The labels receive the host
  // itself, the interactions an EditCore, which is null when the host is none.
  GElement::setEditCore(host);
  EditCore* core = dynamic_cast<EditCore*>(host);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  rotate_interaction_.setEditCore(core);
  move_interaction_.setEditCore(core);
  for (const auto& l : labels_) l->setEditCore(host);
  for (auto& d : corner_interactions_) d.setEditCore(core);
  for (auto& d : edge_interactions_) d.setEditCore(core);
  for (auto& e : label_editors_) e.setEditCore(core);
  activate_interaction_.setEditCore(core);
}

void GRectangle::set_active(bool active) {
  // Read before the base class changes it, so that a label is activated only on the step from
  // inactive to active and not on a repeated call.
  const bool was = is_active();
  GElement::set_active(active);
  notify_changed();
  if (active && !was) activate_first_undefined_label();
}

// Transforms only corners 0 and 2 and the axis; the other two are derived again, so the result is
// a rectangle in its plane even after an uneven scaling.
void GRectangle::apply_transform(const AffineTransform& transform) {
  ElementHost* host = get_edit_core();
  const int32_t id = get_reference_id();
  const std::shared_ptr<GElement> reference = host && id != 0 ? host->get_element_by_id(id) : nullptr;
  const bool own_plane = !dynamic_cast<const GElement_Reference*>(reference.get());
  GPoint c0, c2;
  double angle = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    c0 = transform.apply(corners_[0]);
    c2 = transform.apply(corners_[2]);
    angle = angle_ + transform.rotation_angle();
    // In the image's own plane the axis goes with the image, a mirrored one
    // too; a reference's plane moves with its reference instead.
    if (own_plane) {
      const GVector u = transform.apply_linear(GVector(axis_u_.x, axis_u_.y));
      // Mirroring left to right turns an axis at 30 degrees into one at 150, which adding a
      // rotation angle would not express. If the axis collapses to nothing, the summed angle
      // stays.
      if (u.x != 0 || u.y != 0) angle = std::atan2(u.y, u.x);
    }
  }
  set_geometry(c0, c2, angle);
  // set_geometry does not mark the plane as cached; this call does, provided there is a host.
  refresh_plane_geometry();
  update_dimensions();
  update_label_layout();
  needs_redraw();
}

// The drag handles are offered only while the rectangle is active and its geometry is unlocked;
// the labels and the activating interaction are offered regardless. The entries point at members,
// so the rectangle must outlive them.
void GRectangle::collect_interactions(std::vector<InteractionEntry>& entries) {
  if (is_active() && !is_locked(kLockGeometry)) {
    for (size_t i = 0; i < 4; ++i) {
      entries.push_back(InteractionEntry{&corner_interactions_[i]});
      entries.push_back(InteractionEntry{&edge_interactions_[i]});
    }
    entries.push_back(InteractionEntry{&rotate_interaction_});
    entries.push_back(InteractionEntry{&move_interaction_});
  }
  {
    // Under the element mutex, under which the labels' editors are bound.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& l : labels_) l->collect_interactions(entries);
  }
  entries.push_back(InteractionEntry{&activate_interaction_});
}

// Ignores references other than its own. Image corners 0 and 2 stay in place while the rest is
// derived in the changed plane, and the labels then follow.
void GRectangle::on_reference_changed(int32_t id) {
  if (id != get_reference_id()) return;
  const PlaneTransform t = lookup_reference_transform();
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    reference_transform_ = t;
    reference_transform_cached_ = get_edit_core() != nullptr;
    derive_locked(corners_[0], corners_[2], angle_);
  }
  after_geometry_change();
}

// Calls from outside always ask for snapping, which affects only the corner numbers.
void GRectangle::set_point(int index, const GPoint& point) { move_point(index, true, point); }

GPoint GRectangle::get_point(int index) const {
  if (index < 0 || index > 5) return GPoint(0, 0);
  bool cached = false;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    cached = reference_transform_cached_;
  }
  // The plane is taken on first use once the rectangle has a document.
  if (!cached) const_cast<GRectangle*>(this)->refresh_plane_geometry();
  if (index == kRotatePoint) return rotate_handle_position();
  if (index == kCenterPoint) return center_position();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Only 0 to 3 may get here, since corners_ has four entries; the two special numbers must
  // account for 4 and 5.
  return corners_[static_cast<size_t>(index)];
}

// Returns what rendering last stored. (0, 0) stands both for a number out of range and for a
// rectangle not yet rendered.
GPoint GRectangle::get_display_point(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index < 0 || index > 5 || !has_render_results_) return GPoint(0, 0);
  return display_points_[static_cast<size_t>(index)];
}

void GRectangle::add_snap_elements(SnapElementList& list, int index) {
  // Cleared first, so that a rectangle without an editor leaves the list empty rather than stale.
  list.clear();
  EditCore* core = dynamic_cast<EditCore*>(get_edit_core());
  if (!core) return;
  // The collectors read other elements under their own locks, so this
  // rectangle's lock is not held while they run.
  if (index == kRotatePoint) {
    // Turning snaps only to horizontal and vertical directions about the centre; corners and
    // outlines of other elements play no part.
    list.add_hv_orientation_snaps(*core, this, {center_position()}, center_position());
    return;
  }
  list.add_object_corner_snaps(*core, this);
  list.add_object_outline_snaps(*core, this, 0, false, GPoint(0, 0));
  // It is given nothing but the list itself, so it follows the collectors that fill it.
  list.add_intersections();
}

void GRectangle::set_point_drag_state(int index, bool dragged) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index >= 0 && index < 6) point_drag_state_[static_cast<size_t>(index)] = dragged ? 1 : 0;
}

// The point number is ignored: the answer is true as soon as one of the points is being dragged.
bool GRectangle::get_point_drag_state(int) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return std::any_of(point_drag_state_.begin(), point_drag_state_.end(), [](uint8_t s) { return s != 0; });
}

OptionalBoundingBox GRectangle::get_bounding_box() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Starts as an empty box at corner 0, so that the image origin is not drawn into it. Only the
  // corners count, not the line width, the labels or the handles.
  BoundingBox box(corners_[0].x, corners_[0].y, 0, 0);
  for (const GPoint& c : corners_) box.add_point(c);
  OptionalBoundingBox out;
  out.box = box;
  out.present = true;
  return out;
}
