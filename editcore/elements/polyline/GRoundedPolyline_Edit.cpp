// The operations that reshape a rounded polyline: moving and turning it,
// dragging corners, adding, removing and cutting, offsetting, the rectangle
// and bar layouts, and the settings that only change how it is shown.
// Each user change is one undo step, marked changed only when something did.

#include <algorithm>
#include <cmath>

#include "editcore/editor/EditCore.h"
#include "editcore/element/MetaProperty.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/geometry/Polygon.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

GVector unit_vector(const GVector& v) {
  GVector u = v;
  normalize_vector(u);
  return u;
}

bool finite_point(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Degrees to radians.
double radians(double degrees) { return degrees * M_PI / 180; }

}  // namespace

// Shifts every centre before any recompute, because the tangent points of a corner depend on the
// centres of both its neighbours. It takes no lock for the centres itself: set_point and
// set_rebar_geometry hold mutex_ around the call. The bounding box is left to the caller.
void GRoundedPolyline::translate_plane(const GVector& d) {
  for (Corner& c : corners_) c.center = c.center + d;
  // The tangent points are taken from the moved centres, as the file reader
  // takes them: moved points differ in their last bits, and so would the
  // side lengths of the document before and after an undo.
  for (int i = 0; i < static_cast<int>(corners_.size()); ++i) update_corner_geometry(i);
}

// The index is one of the two handle ids or a corner id, not a position in corners_. The handles
// are tested first; any other index that is not negative goes to drag_corner_to, which ignores an
// unknown id. q is an image point.
void GRoundedPolyline::set_point(int index, const GPoint& q) {
  if (index == static_cast<int>(move_point_id_)) {
    {
      UndoOp quiet = quiet_label_steps();
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      if (!reference_transform_cached_) refresh_reference_transform();
      const GPoint c(bounding_box_.x + bounding_box_.width / 2, bounding_box_.y + bounding_box_.height / 2);
      // Both points go to the plane before the subtraction, since the box is kept in image
      // coordinates and the corners in plane coordinates. With one plane unit per pixel, a box at
      // x 10 with width 20 has its centre at 20, so a handle at x 50 shifts the corners by 30.
      const GVector d = to_plane(q) - to_plane(c);
      if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
      translate_plane(d);
      for (int i = 0; i < static_cast<int>(corners_.size()); ++i) update_corner_values(i);
      update_bounding_box();
    }
    needs_redraw();
    return;
  }
  if (index == static_cast<int>(rotate_point_id_)) {
    GPoint pivot;
    double turn;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      if (!reference_transform_cached_) refresh_reference_transform();
      const GPoint c(bounding_box_.x + bounding_box_.width / 2, bounding_box_.y + bounding_box_.height / 2);
      const double a = std::atan2(q.y - c.y, q.x - c.x);
      if (!std::isfinite(a)) return;
      // The handle gives an absolute angle about the box centre, so only the difference from the
      // stored angle is turned. With 0 stored and a handle at 0.5 the corners turn by 0.5; the
      // same handle point about the same centre then gives a turn of 0.
      turn = a - rotation_angle_;
      rotation_angle_ = a;
      pivot = to_plane(c);
    }
    // Called after the lock scope has ended, as rotate_about dispatches to the listeners and this
    // call should not hold mutex_ meanwhile.
    rotate_about(pivot, turn);
    return;
  }
  if (index >= 0) drag_corner_to(static_cast<uint32_t>(index), q);
}

// Aims the move handle at the box centre plus the offset. set_point measures from that same
// centre, so the offset is exactly what remains as the shift in the image.
void GRoundedPolyline::move_by_image_offset(const GVector& offset) {
  GPoint c;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    c = GPoint(bounding_box_.x + bounding_box_.width / 2, bounding_box_.y + bounding_box_.height / 2);
  }
  // Refreshed even when a transform is cached, whereas set_point refreshes only when none is.
  refresh_reference_transform();
  set_point(static_cast<int>(move_point_id_), c + offset);
}

// The pivot is a plane point and the angle is in radians, relative to the present position. Input
// that is not finite is refused before any centre changes, since one NaN would spread to every
// corner.
void GRoundedPolyline::rotate_about(const GPoint& pivot, double angle) {
  if (!std::isfinite(angle) || !finite_point(pivot)) return;
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (Corner& c : corners_) c.center = rotate_point_about(c.center, pivot, angle);
    // Tangent points, angles and bisectors follow from the turned centres, as the file reader finds them.
    for (int i = 0; i < static_cast<int>(corners_.size()); ++i) update_corner_geometry(i);
    for (int i = 0; i < static_cast<int>(corners_.size()); ++i) update_corner_values(i);
  }
  needs_redraw();
  change_listeners().dispatch();
}

// The corner is placed so that the middle of its arc, not its centre, comes to lie under q. The
// turn direction is chosen anew from the position of q, so a corner dragged across the line
// between its neighbours flips its arc. An unknown id or a point with no finite plane position
// changes nothing.
void GRoundedPolyline::drag_corner_to(uint32_t id, const GPoint& q) {
  {
    UndoOp quiet = quiet_label_steps();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const int i = corner_index(id);
    if (i < 0) return;
    if (!reference_transform_cached_) refresh_reference_transform();
    const GPoint P = to_plane(q);
    if (!finite_point(P)) return;
    Corner& c = corners_[static_cast<size_t>(i)];
    if (corners_.size() < 2) {
      c.center = P;
    } else {
      const Corner& prev = corners_[static_cast<size_t>(prev_index(i))];
      const Corner& next = corners_[static_cast<size_t>(next_index(i))];
      GVector b = unit_vector(unit_vector(next.center - P) + unit_vector(prev.center - P));
      // The turn is judged by the points where the sides touch the neighbouring arcs. The flags
      // differ because the side leaves the previous corner but arrives at the next one, which puts
      // the contact on opposite sides as seen from P.
      const GPoint u = prev.tangent_point_from(P, true);
      const GPoint v = next.tangent_point_from(P, false);
      if (cross_product_2d(prev.center, P, next.center) < 0) b = GVector(-b.x, -b.y);
      // A point on a neighbour's centre has no bisector: the arc midpoint
      // then stays on the point itself.
      if (!std::isfinite(b.x) || !std::isfinite(b.y)) b = GVector(0, 0);
      // Both branches put the centre one radius from P along the bisector. With sharp neighbours
      // at (0, 0) and (10, 0), P at (5, 5) and radius 2, the centre becomes (5, 3), on the
      // neighbours' side, and the arc peaks at P.
      if (cross_product_2d(u, P, v) > 0) {
        c.right_turn = true;
        c.center = P + b * c.radius;
      } else {
        c.right_turn = false;
        c.center = P - b * c.radius;
      }
    }
    // All three calls are needed. The one for i already moves the departure point of the previous
    // corner and the arrival point of the next, but it refreshes the bisector of corner i alone.
    update_corner_geometry(i);
    update_corner_geometry(next_index(i));
    update_corner_geometry(prev_index(i));
    update_bounding_box();
  }
  update_label_layout();
  change_listeners().dispatch();
  needs_redraw();
}

// Centre and radius stay; the outline now passes the circle on its other side. On a sharp corner
// the tangent points coincide with the centre, so only its angles change. An unknown id reports no
// change to the undo step.
void GRoundedPolyline::toggle_corner_orientation(uint32_t id) {
  set_undoable("toggle-corner-orientation", mutex_, kFollowRedraw, [&] {
    const int i = corner_index(id);
    if (i < 0) return false;
    UndoOp quiet = quiet_label_steps();
    Corner& c = corners_[static_cast<size_t>(i)];
    c.right_turn = !c.right_turn;
    // The neighbours' arcs end elsewhere now: their bisectors and angles follow.
    update_corner_geometry(prev_index(i));
    update_corner_geometry(i);
    update_corner_geometry(next_index(i));
    update_bounding_box();
    return true;
  });
}

// Only the flag changes and the corners are kept. side_exists reads it, so the side from the last
// corner to the first comes and goes with it.
void GRoundedPolyline::set_closed(bool closed) {
  set_undoable("set-closed", mutex_, closed_, closed, kFollowRedraw | kFollowListeners);
}

// Offsets the contour by x plane units, outwards when x is positive. An arc keeps its centre and
// changes its radius, while a sharp corner moves to where its two shifted sides meet. Zero returns
// before an undo step is opened.
void GRoundedPolyline::expand(double x) {
  if (x == 0) return;
  set_undoable(UndoStepName("expand", 0), mutex_, kFollowRedraw | kFollowListeners, [&] {
    const int n = static_cast<int>(corners_.size());
    if (n < 2 || !std::isfinite(x)) return false;
    UndoOp quiet = quiet_label_steps();
    std::vector<GPoint> centers;
    for (const Corner& c : corners_) centers.push_back(c.center);
    const double area = Polygon::area(centers);
    // The sign of the area tells the direction in which the contour runs, and so which normal of a
    // side points outwards. With a positive area and x = 2, the side from (0, 0) to (10, 0) moves
    // to y = -2.
    const double s = area > 0 ? 1 : -1;
    // Every shifted side is taken from the tangent points before the expansion.
    struct Side {
      GPoint from, to;
    };
    std::vector<Side> incoming(static_cast<size_t>(n)), outgoing(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const Corner& c = corners_[static_cast<size_t>(i)];
      incoming[static_cast<size_t>(i)] = {corners_[static_cast<size_t>(prev_index(i))].departure_point, c.arrival_point};
      outgoing[static_cast<size_t>(i)] = {c.departure_point, corners_[static_cast<size_t>(next_index(i))].arrival_point};
    }
    auto shifted = [&](const Side& side) {
      const GVector d = unit_vector(side.to - side.from);
      const GVector offset = GVector(d.y, -d.x) * (x * s);
      return Side{side.from + offset, side.to + offset};
    };
    for (int i = 0; i < n; ++i) {
      Corner& c = corners_[static_cast<size_t>(i)];
      if (c.radius != 0) {
        // A corner that turns with the contour bulges outwards and gains x; one that turns against
        // it loses x. An outer radius of 5 with x = -3 becomes 2. With x = -7 it would be -2, so
        // the corner turns sharp and is placed by the intersection below.
        const double r = c.right_turn == (area > 0) ? c.radius + x : c.radius - x;
        if (r >= 0) {
          c.radius = r;
          continue;
        }
        c.radius = 0;
      }
      const Side a = shifted(incoming[static_cast<size_t>(i)]);
      const Side b = shifted(outgoing[static_cast<size_t>(i)]);
      const GPoint p = line_intersection(a.from, a.to, b.from, b.to);
      // Parallel sides meet nowhere: the corner keeps its centre.
      if (finite_point(p)) c.center = p;
    }
    for (int i = 0; i < n; ++i) update_corner_geometry(i);
    for (int i = 0; i < n; ++i) update_corner_values(i);
    update_bounding_box();
    return true;
  });
}

// Cuts out the side that leaves the given corner, together with the arcs at both its ends. The
// corner after the cut becomes the first of the list and the given one the last.
void GRoundedPolyline::open_contour(uint32_t id) {
  set_undoable("open-contour", mutex_, kFollowRedraw | kFollowListeners, [&] {
    const int i = corner_index(id);
    const int n = static_cast<int>(corners_.size());
    if (i < 0 || n < 2) return false;
    UndoOp quiet = quiet_label_steps();
    // With four corners and i = 1, k is 2 and the order becomes 2, 3, 0, 1.
    const int k = (i + 1) % n;
    std::rotate(corners_.begin(), corners_.begin() + k, corners_.end());
    closed_ = false;
    Corner& first = corners_.front();
    Corner& last = corners_.back();
    // The new ends sit where the remaining straight sides touched the old arcs, so those sides
    // keep their place and the inner corners their tangent points. Both centres are read before
    // either recompute: with only two corners, the call for corner 0 would already overwrite the
    // arrival point of the last.
    first.center = first.departure_point;
    last.center = last.arrival_point;
    first.radius = 0;
    last.radius = 0;
    update_corner_geometry(0);
    update_corner_geometry(n - 1);
    update_corner_values(0);
    update_corner_values(n - 1);
    update_bounding_box();
    return true;
  });
}

void GRoundedPolyline::remove_corner(uint32_t id) {
  CornerListLock corners_lock{*this, {}};
  set_undoable(UndoStepName("remove-corner", 0), corners_lock, kFollowRedraw | kFollowListeners, [&] {
    const int i = corner_index(id);
    const int m = static_cast<int>(corners_.size());
    // At least two corners stay: fewer would make an element no file can hold.
    if (i < 0 || m < 3) return false;
    UndoOp quiet = quiet_label_steps();
    // In an open contour the neighbour of a removed end becomes the new end. It turns sharp and
    // moves to the tangent point of the side it keeps. The indices here still count the corner
    // that is about to go.
    if (!closed_) {
      if (i == m - 1) {
        Corner& p = corners_[static_cast<size_t>(i - 1)];
        p.radius = 0;
        p.center = p.arrival_point;
      } else if (i == 0) {
        Corner& q = corners_[1];
        q.radius = 0;
        q.center = q.departure_point;
      }
    }
    corners_.erase(corners_.begin() + i);
    const int n = m - 1;
    // Positions after the erase: p is the corner before the gap and q the one that moved into it.
    // Removing i = 2 of 5 gives p = 1 and q = 2; removing i = 0 gives p = 3 and q = 0. An open
    // contour has no p before its first corner and no q after its last.
    const int p = (i + n - 1) % n;
    const int q = i % n;
    const bool has_p = closed_ || i > 0;
    const bool has_q = closed_ || i < m - 1;
    if (has_q) update_corner_geometry(q);
    if (has_p) update_corner_geometry(p);
    if (has_q) update_corner_values(q);
    if (has_p) update_corner_values(p);
    update_bounding_box();
    return true;
  });
}

// Inserts a corner after the given one, at the image point q, and returns its drag interaction so
// that the caller can go on dragging it. On an unknown id or fewer than two corners it returns
// null and leaves new_id unset.
std::shared_ptr<Interaction_DragPoint> GRoundedPolyline::add_corner(uint32_t id, const GPoint& q, uint32_t& new_id) {
  std::shared_ptr<Interaction_DragPoint> drag;
  {
    UndoOp quiet = quiet_label_steps();
    // The document lock comes before mutex_, as in make_rectangle and set_rebar_geometry. Taking
    // them in opposite orders on two threads could leave both waiting.
    auto document = lock_document();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const int i = corner_index(id);
    const int n = static_cast<int>(corners_.size());
    if (i < 0 || n < 2) return nullptr;
    if (!reference_transform_cached_) refresh_reference_transform();
    const int j = (i + 1) % n;
    const Corner& a = corners_[static_cast<size_t>(i)];
    const Corner& b = corners_[static_cast<size_t>(j)];
    const GVector d = unit_vector(b.arrival_point - a.departure_point);
    double r;
    if (subclass_ == SubClass_Rebar) {
      const double pin = has_property("bending-pin-diameter") ? get_property("bending-pin-diameter").get_double_or(0) : 0;
      // This is the radius of the bar's centre line: a bar of 10 on a pin of 40 gives 25, the same
      // value as R in set_rebar_geometry.
      r = bar_diameter_ / 2 + pin / 2;
    } else if (closed_) {
      r = (a.radius + b.radius) / 2;
    } else {
      // open_contour and remove_corner leave the ends of an open contour with radius 0, and
      // averaging with such an end would halve the radius. Between an end and an inner corner of
      // radius 8 the new corner therefore gets 8, not 4.
      const bool i_inner = i > 0 && i < n - 1;
      const bool j_inner = j > 0 && j < n - 1;
      if (i_inner && j_inner)
        r = (a.radius + b.radius) / 2;
      else if (i_inner)
        r = a.radius;
      else
        r = b.radius;
    }
    if (!std::isfinite(r) || r < 0) r = 0;
    Corner c(this, true);
    c.right_turn = true;
    c.radius = r;
    // Sets the centre one radius beside the side, so that the circle touches it at q. For a side
    // along (1, 0), radius 3 and q at (5, 0) the centre is (5, 3).
    c.center = to_plane(q) + GVector(-d.y, d.x) * r;
    if (!finite_point(c.center)) c.center = to_plane(q);
    // The id and the interaction are read before c is moved from. The insert may also invalidate
    // the references a and b, which are not used after it.
    new_id = c.id;
    drag = c.move_interaction;
    corners_.insert(corners_.begin() + i + 1, std::move(c));
    // The list has n + 1 corners now. After the last of four, i = 3 gives 3, 4 and, wrapped, 0.
    for (int k = i; k <= i + 2; ++k) update_corner_geometry(k % (n + 1));
    for (int k = i; k <= i + 2; ++k) update_corner_values(k % (n + 1));
    update_bounding_box();
  }
  needs_redraw();
  return drag;
}

// The sides run along the axes of the plane, not of the image. q0 and q1 are opposite corners, and
// the returned id belongs to the corner at q1, the third in order.
uint32_t GRoundedPolyline::make_rectangle(const GPoint& q0, const GPoint& q1) {
  uint32_t id;
  {
    UndoOp quiet = quiet_label_steps();
    auto document = lock_document();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    refresh_reference_transform();
    while (corners_.size() < 4) corners_.emplace_back(this, true);
    const GPoint u = to_plane(q0);
    const GPoint w = to_plane(q1);
    const GPoint centers[4] = {GPoint(u.x, u.y), GPoint(w.x, u.y), GPoint(w.x, w.y), GPoint(u.x, w.y)};
    const bool mirroring = reference_transform_.is_mirroring();
    for (size_t k = 0; k < 4; ++k) {
      Corner& c = corners_[k];
      c.center = centers[k];
      if (mirroring) c.right_turn = false;
    }
    for (Corner& c : corners_) {
      c.radius = 0;
      c.toggle_interaction->set_radius(0);
    }
    for (int i = 0; i < static_cast<int>(corners_.size()); ++i) update_corner_geometry(i);
    update_bounding_box();
    id = corners_[2].id;
  }
  needs_redraw();
  return id;
}

// Each entry holds an angle in degrees and a length. The first angle is the direction of the first
// leg, the later ones are the bends between legs, so k entries make k + 1 corners. Refuses without
// touching the element when no entry has a length or a number is not finite.
bool GRoundedPolyline::set_rebar_geometry(const RebarGeometry& g, const GPoint& q, bool use_point) {
  std::vector<std::pair<double, double>> entries;
  for (const auto& e : g.entries)
    if (e.second != 0) entries.push_back(e);
  bool usable = !entries.empty() && std::isfinite(g.bar_diameter) && std::isfinite(g.bending_pin_diameter) &&
                (!use_point || finite_point(q));
  for (const auto& e : entries) usable = usable && std::isfinite(e.first) && std::isfinite(e.second);
  // A bar of one corner, or of corners that are no numbers, would be written
  // into a file that cannot be read again.
  if (!usable) return false;
  // The step lives until the return, so the properties, the flags and the new shape belong to one
  // change.
  UndoOp step = begin_undo_step("rounded-polyline:set-rebar-geometry", 1);
  step.set_changed(true);
  MetaProperty bar;
  bar.set_id("bar-diameter");
  bar.set_double(g.bar_diameter);
  set_property(bar);
  MetaProperty pin;
  pin.set_id("bending-pin-diameter");
  pin.set_double(g.bending_pin_diameter);
  set_property(pin);
  set_closed(false);
  set_side_length_mode(Side_Rebar);
  // With the bar diameter set the file reader reads a bar, so the element is one now.
  set_subclass(SubClass_Rebar);
  {
    UndoOp quiet = quiet_label_steps();
    auto document = lock_document();
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    refresh_reference_transform();
    // Read before the corners are rewritten from the origin. It is where the centroid goes when a
    // point is given, else where the first corner stays.
    const GPoint anchor = use_point ? to_plane(q) : (corners_.empty() ? GPoint(0, 0) : corners_.front().center);
    bar_diameter_ = g.bar_diameter;
    const size_t k = entries.size();
    while (corners_.size() > k + 1) corners_.pop_back();
    while (corners_.size() < k + 1) corners_.emplace_back(this, true);
    const double p = g.bending_pin_diameter;
    const double d = g.bar_diameter;
    const double R = (p + d) / 2;
    corners_[0].center = GPoint(0, 0);
    corners_[0].radius = 0;
    GPoint X(0, 0);
    double phi = -radians(entries[0].first);
    double T = 0;
    for (size_t i = 0; i < k; ++i) {
      if (i + 1 < k) {
        const double alpha = radians(entries[i + 1].first);
        const double phi2 = phi - alpha;
        // The given lengths run to the outer corner of the bar, and t is the part lost to the
        // bend, measured along the outer radius p / 2 + d. From 90 degrees on, the outermost
        // extent counts instead. Both formulas agree at 90 degrees, where the tangent is 1: pin 40
        // and bar 10 give t = 30.
        const double t = std::abs(alpha) < M_PI / 2 ? (p / 2 + d) * std::tan(std::abs(alpha) / 2) : p / 2 + d;
        const double s = entries[i].second - T - t;
        T = t;
        const GPoint E = X + GVector(std::cos(phi), std::sin(phi)) * s;
        Corner& c = corners_[i + 1];
        // E is where the arc begins, X where it ends. With pin 40, bar 10 and entries (0, 100) and
        // (-90, 50), s is 70, E is (70, 0), the centre (70, 25) and X (95, 25). The last leg then
        // runs 50 - 30 = 20 further, to (95, 45).
        if (alpha <= 0) {
          c.right_turn = true;
          c.center = E + GVector(-std::sin(phi), std::cos(phi)) * R;
          X = c.center + GVector(std::sin(phi2), -std::cos(phi2)) * R;
        } else {
          c.right_turn = false;
          c.center = E + GVector(std::sin(phi), -std::cos(phi)) * R;
          X = c.center + GVector(-std::sin(phi2), std::cos(phi2)) * R;
        }
        c.radius = R;
        phi = phi2;
      } else {
        const double s = entries[i].second - T;
        corners_[k].center = X + GVector(std::cos(phi), std::sin(phi)) * s;
      }
    }
    corners_[k].radius = 0;
    const int n = static_cast<int>(corners_.size());
    for (int i = 0; i < n; ++i) update_corner_geometry(i);
    for (int i = 0; i < n; ++i) update_corner_values(i);
    update_bounding_box();
    const GVector v = use_point ? anchor - centroid_ : anchor - corners_[0].center;
    if (finite_point(GPoint(v))) {
      translate_plane(v);
      centroid_ = centroid_ + v;
    }
    for (int i = 0; i < n; ++i) update_corner_values(i);
    update_bounding_box();
  }
  needs_redraw();
  return true;
}

void GRoundedPolyline::set_opacity(uint8_t opacity) {
  set_undoable("rounded-polyline:opacity", mutex_, overall_opacity_, opacity, kFollowNotify);
}

uint8_t GRoundedPolyline::get_opacity() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return overall_opacity_;
}

// Shared by the three label setters, which name the corner field and the element field that goes
// with it. The result tells whether a corner changed, not whether the element field did.
bool GRoundedPolyline::set_label_kind_position(const char* step, int32_t Corner::*field, int32_t& element_field,
                                               int32_t position) {
  bool corner_changed = false;
  set_undoable(step, mutex_, kFollowNone, [&] {
    UndoOp quiet = quiet_label_steps();
    bool changed = element_field != position;
    element_field = position;
    for (int i = 0; i < static_cast<int>(corners_.size()); ++i) {
      Corner& c = corners_[static_cast<size_t>(i)];
      if (c.*field == position) continue;
      c.*field = position;
      // An edge label put back along its side is shown again.
      if (field == &Corner::edge_label_position && position == Edge_OutsideAlong) c.edge_label->set_hidden(false);
      update_corner_labels(i);
      corner_changed = true;
    }
    if (corner_changed) update_bounding_box();
    // A new element value alone counts as an undoable change, even when every corner already had
    // that position; the redraw below depends on the corners only.
    return changed || corner_changed;
  });
  if (corner_changed) needs_redraw();
  return corner_changed;
}

void GRoundedPolyline::set_edge_label(int32_t position) {
  set_label_kind_position("rounded-polyline:edge-label", &Corner::edge_label_position, edge_label_position_, position);
}

void GRoundedPolyline::set_radius_label(int32_t position) {
  set_label_kind_position("rounded-polyline:radius-label", &Corner::radius_label_position, radius_label_position_,
                          position);
}

void GRoundedPolyline::set_angle_label(int32_t position) {
  set_label_kind_position("rounded-polyline:angle-label", &Corner::angle_label_position, angle_label_position_,
                          position);
}

// Opens no undo step. The same mode again returns without a notification, and the notification is
// sent after the lock is released.
void GRoundedPolyline::set_edit_mode(int32_t mode) {
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (edit_mode_ == mode) return;
    edit_mode_ = mode;
  }
  notify_changed();
}

int32_t GRoundedPolyline::get_edit_mode() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return edit_mode_;
}
