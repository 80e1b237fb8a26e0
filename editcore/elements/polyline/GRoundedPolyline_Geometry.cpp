// Everything that follows from the corners: tangent points, arcs, side
// lengths, label values and places, the image box and the hit tests.

#include <algorithm>
#include <cmath>
#include <limits>

#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/geometry/Angles.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/DimensionValueOf.h"

namespace {

GVector unit(const GVector& v) {
  GVector u = v;
  normalize_vector(u);
  return u;
}

bool finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Twice the signed area of the triangle a, b, c. For (0, 0), (1, 0), (1, 1) it is 1, in the
// reverse order -1, and 0 when the points lie on one line.
double cross(const GPoint& a, const GPoint& b, const GPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// A length that cannot be measured (coincident centres, parallel sides)
// is shown as undefined rather than as a NaN.
DimensionValue length_value(double v) {
  return std::isfinite(v) ? defined_value_of(UnitClass::Length, v) : undefined_value_of(UnitClass::Length);
}

}  // namespace

// Returns the angles, seen from each centre, at which the side leaves the first circle and arrives
// at the second. Corners turning the same way share an outer tangent and one angle; corners
// turning opposite ways get the inner tangent, which crosses between the circles. theta is the
// negated direction of the centre line, and the results negate it back.
std::pair<double, double> GRoundedPolyline::tangent_angles(bool right0, bool right1, double x0, double y0, double r0,
                                                           double x1, double y1, double r1) {
  const double theta = std::atan2(y0 - y1, x1 - x0);
  const double d = std::hypot(x1 - x0, y1 - y0);
  // Coincident centres have no common tangent; the side then leaves and
  // arrives straight up, which keeps every later step finite.
  if (!(d > 0)) return {-M_PI / 2, -M_PI / 2};
  // Overlapping or nested circles may have no such tangent. The clamp then keeps asin and acos
  // within their domain instead of returning NaN.
  const double s = std::max(-1.0, std::min(1.0, (r1 - r0) / d));
  const double phi = std::acos(std::max(-1.0, std::min(1.0, (r0 + r1) / d)));
  // Two right turns of radius 2 at (0, 0) and (10, 0) give theta = 0, s = 0 and a = -pi/2, so the
  // side runs from (0, -2) to (10, -2).
  if (right0 && right1) {
    const double a = -(std::asin(s) + theta + M_PI / 2);
    return {a, a};
  }
  // The two angles lie half a turn apart. Radii 5 and 5 at distance 10 give phi = 0: a right turn
  // at (0, 0) is left at (5, 0), which is also the arrival point at (10, 0).
  if (right0) return {-(theta + phi), -(phi + M_PI + theta)};
  if (right1) return {-(theta - phi), -((theta - M_PI) - phi)};
  const double a = -(theta - std::asin(s) - M_PI / 2);
  return {a, a};
}

std::pair<double, double> GRoundedPolyline::Corner::tangent_angles_to(const Corner& next) const {
  return tangent_angles(right_turn, next.right_turn, center.x, center.y, radius, next.center.x, next.center.y,
                        next.radius);
}

// Positive for a right turn and negative for a left one; callers that need only the size take the
// absolute value. A left arc is measured from departure to arrival, so that both kinds run through
// increasing angles.
double GRoundedPolyline::Corner::sweep_angle() const {
  double start = right_turn ? arrival_angle : departure_angle;
  double end = right_turn ? departure_angle : arrival_angle;
  normalize_angle_range(start, end);
  const double extent = end - start;
  return right_turn ? extent : -extent;
}

// Finds where a line from p touches the circle; the flag together with the turn picks one of the
// two contacts. For p at (0, 0), centre (10, 0) and radius 5, alpha is 30 degrees, and a flag
// equal to right_turn gives 120 degrees, the point (7.5, 4.33).
GPoint GRoundedPolyline::Corner::tangent_point_from(const GPoint& p, bool flag) const {
  const double d = point_distance(p, center);
  // The cap covers a point inside the circle. With 1.0 as the first argument, std::min also
  // returns 1.0 for 0 / 0, a point on the centre of a sharp corner.
  const double alpha = std::asin(std::min(1.0, radius / d));
  const double beta = std::atan2(center.y - p.y, center.x - p.x);
  const double t = flag == right_turn ? beta + M_PI / 2 + alpha : beta - M_PI / 2 - alpha;
  return center + GVector(std::cos(t), std::sin(t)) * radius;
}

void GRoundedPolyline::Corner::place_corner_label(Label_Dimension& label, int32_t position,
                                                  const GRoundedPolyline& element) const {
  const PlaneTransform& t = element.reference_transform_;
  const GPoint m = t.plane_to_image(center - bisector * radius);
  GVector u = t.plane_vector_to_image(bisector, center);
  normalize_vector(u);
  const double f = label.get_font_size() / 2 + element.display_line_width() / 2;
  GPoint anchor;
  GVector direction;
  uint8_t h = 0;
  switch (position) {
    case Corner_OutsideAlong:
      anchor = m - u * f;
      direction = GVector(u.y, -u.x);
      h = 1;
      break;
    case Corner_OutsideOrthogonal:
      anchor = m - u * f;
      direction = GVector(-u.x, -u.y);
      break;
    case Corner_Inside:
      anchor = m + u * f;
      direction = u;
      break;
    default:
      return;
  }
  // A degenerate corner has no usable direction; the label then keeps its last place.
  if (!finite(anchor) || !std::isfinite(direction.x) || !std::isfinite(direction.y)) return;
  label.set_anchor(anchor, direction);
  label.set_h_alignment(h, false);
  label.update_layout();
}

// Adding n first keeps the remainder from going negative: index 0 of 4 gives 3. Both this and
// next_index need at least one corner, as they divide by the count.
int GRoundedPolyline::prev_index(int index) const {
  const int n = static_cast<int>(corners_.size());
  return (index + n - 1) % n;
}

int GRoundedPolyline::next_index(int index) const { return (index + 1) % static_cast<int>(corners_.size()); }

bool GRoundedPolyline::is_open_end(int k) const {
  const int n = static_cast<int>(corners_.size());
  return !closed_ && (k == 0 || k == n - 1);
}

// Side i runs from corner i to the next. An open contour of n corners has n - 1 sides, a closed
// one n, and a single corner has none.
bool GRoundedPolyline::side_exists(int index) const {
  const int n = static_cast<int>(corners_.size());
  return n >= 2 && index >= 0 && index < n && (closed_ || index < n - 1);
}

// Recomputes the two sides that meet at the corner. This also writes the departure point of the
// previous corner and the arrival point of the next, but not their bisectors, so callers that move
// a corner call it for the neighbours too. It reads only centres, radii and turns, which must be
// final beforehand.
void GRoundedPolyline::update_corner_geometry(int index) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int n = static_cast<int>(corners_.size());
  if (index < 0 || index >= n) return;
  Corner& p = corners_[static_cast<size_t>(prev_index(index))];
  Corner& c = corners_[static_cast<size_t>(index)];
  Corner& q = corners_[static_cast<size_t>(next_index(index))];
  const auto [b0, b1] = p.tangent_angles_to(c);
  const auto [e0, e1] = c.tangent_angles_to(q);
  auto on = [](const Corner& k, double a) { return k.center + GVector(std::cos(a), std::sin(a)) * k.radius; };
  p.departure_angle = b0;
  p.departure_point = on(p, b0);
  c.arrival_angle = b1;
  c.departure_angle = e0;
  c.arrival_point = on(c, b1);
  c.departure_point = on(c, e0);
  q.arrival_angle = e1;
  q.arrival_point = on(q, e1);
  // Needs the points of both neighbours, so it comes after p and q have been written.
  c.bisector = bisector_direction(p.departure_point - c.arrival_point, q.arrival_point - c.departure_point);
  update_corner_values(index);
  // The side of the previous corner ends here, so its length changed as well.
  update_corner_values(prev_index(index));
  c.toggle_interaction->set_radius(c.radius);
}

// Gives the point from which a mitred side is measured at corner k; start is true for the side
// leaving it. An open end counts from its centre.
GPoint GRoundedPolyline::miter_side_end(int k, bool start) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Corner& c = corners_.at(static_cast<size_t>(k));
  if (is_open_end(k)) return c.center;
  const Corner& p = corner(prev_index(k));
  const Corner& q = corner(next_index(k));
  // Past 90 degrees the sides meet ever farther out, at 170 degrees over 11 radii away. From 90
  // degrees on the side is instead extended by one radius, which at 90 degrees is the same point.
  if (std::abs(c.sweep_angle()) < M_PI / 2)
    return line_intersection(p.departure_point, c.arrival_point, q.arrival_point, c.departure_point);
  if (start) return c.departure_point + unit(c.departure_point - q.arrival_point) * c.radius;
  return c.arrival_point + unit(c.arrival_point - p.departure_point) * c.radius;
}

double GRoundedPolyline::miter_side_length(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return point_distance(miter_side_end(index, true), miter_side_end(next_index(index), false));
}

// A straight part of 70 between an open sharp end and a right-angled corner of radius 25 measures
// 70 in tangent mode and 95 with radii or mitred. A side that does not exist, or an unknown mode,
// gives 0.
double GRoundedPolyline::side_length(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!side_exists(index)) return 0;
  const Corner& a = corners_[static_cast<size_t>(index)];
  const Corner& b = corners_[static_cast<size_t>(next_index(index))];
  switch (side_length_mode_) {
    case Side_Tangent:
      return point_distance(a.departure_point, b.arrival_point);
    case Side_TangentRadii:
      return point_distance(a.departure_point, b.arrival_point) + a.radius + b.radius;
    case Side_Miter:
      return miter_side_length(index);
    case Side_Rebar:
      return rebar_side_length(index);
    default:
      return 0;
  }
}

void GRoundedPolyline::update_corner_values(int index) {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int>(corners_.size())) return;
  Corner& c = corners_[static_cast<size_t>(index)];
  const bool valid = has_valid_reference();
  if (side_exists(index) && valid) {
    if (const auto d = c.edge_label->get_dimension(0)) d->set_value(length_value(side_length(index)));
  }
  if (valid) {
    double r = 0;
    // For a bar the inner bend radius is shown, not that of the centre line: 25 with a bar of 10
    // gives 20.
    if (side_length_mode_ >= Side_Tangent && side_length_mode_ <= Side_Miter)
      r = c.radius;
    else if (side_length_mode_ == Side_Rebar)
      r = c.radius - bar_diameter_ / 2;
    if (const auto d = c.radius_label->get_dimension(0)) d->set_value(length_value(r));
  }
  // The angle asks only for a reference id, while the lengths above need a valid reference.
  if (get_reference_id() != 0) {
    const double degrees = std::abs(c.sweep_angle()) * 180 / M_PI;
    if (const auto d = c.angle_label->get_dimension(0))
      d->set_value(std::isfinite(degrees) ? defined_value_of(UnitClass::Angle, degrees)
                                          : undefined_value_of(UnitClass::Angle));
  }
  update_corner_labels(index);
}

void GRoundedPolyline::update_corner_labels(int index) {
  UndoOp quiet = quiet_label_steps();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int>(corners_.size())) return;
  Corner& a = corners_[static_cast<size_t>(index)];
  if (side_exists(index)) {
    const Corner& b = corners_[static_cast<size_t>(next_index(index))];
    if (a.edge_label_position == Edge_OutsideAlong) {
      a.edge_label->set_line_clearance(display_line_width() / 2 + outline_width_);
      const GPoint from = to_image(a.departure_point);
      const GPoint to = to_image(b.arrival_point);
      // The midpoint is taken in the plane and then mapped. Under a perspective the mean of the
      // two image points would be a different place.
      const GPoint mid = to_image((a.departure_point + b.arrival_point) * 0.5);
      const GVector dir = unit(to - from);
      if (finite(mid) && std::isfinite(dir.x) && std::isfinite(dir.y)) a.edge_label->set_anchor(mid, dir);
      // Shown or hidden as the user left it (show_edge_lengths, the file):
      // a drag or a reading would show edge lengths the user hid.
      a.edge_label->update_layout();
    } else if (a.edge_label_position == Edge_None) {
      a.edge_label->set_hidden(true);
    }
  }
  a.place_corner_label(*a.radius_label, a.radius_label_position, *this);
  // A sharp corner has no radius to show, whatever position is chosen.
  a.radius_label->set_hidden(a.radius_label_position == Corner_None || a.radius == 0);
  a.place_corner_label(*a.angle_label, a.angle_label_position, *this);
  a.angle_label->set_hidden(a.angle_label_position == Corner_None);
}

// Samples the arcs every 3 degrees and joins them: the straight sides add nothing to the box,
// because their ends are arc ends. The box is in image coordinates, the centroid in the plane.
void GRoundedPolyline::update_bounding_box() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  BoundingBox total;
  constexpr double kStep = M_PI / 60;
  // The drawn outline in contour order, which a tap along it activates.
  std::vector<GPoint> outline;
  for (const Corner& c : corners_) {
    double start = c.right_turn ? c.arrival_angle : c.departure_angle;
    double end = c.right_turn ? c.departure_angle : c.arrival_angle;
    normalize_angle_range(start, end);
    BoundingBox box;
    std::vector<GPoint> arc;
    // At most one turn of samples, also for angles that are not numbers.
    for (int k = 0; k <= 120; ++k) {
      const double t = start + k * kStep;
      if (!(t <= end)) break;
      const GPoint p = to_image(c.center + GVector(std::cos(t), std::sin(t)) * c.radius);
      if (!finite(p)) continue;
      box.add_point(p);
      arc.push_back(p);
    }
    // Left arcs were sampled from departure to arrival, against the contour, so they are turned
    // round before joining.
    if (!c.right_turn) std::reverse(arc.begin(), arc.end());
    outline.insert(outline.end(), arc.begin(), arc.end());
    total.add_box(box);
  }
  if (closed_ && !outline.empty()) outline.push_back(outline.front());
  activate_interaction_.use_element_points = false;
  activate_interaction_.polyline = true;
  activate_interaction_.point_list = std::move(outline);
  bounding_box_ = total;
  // Without a sample there is no outline, and the centroid keeps its last value.
  if (total.width < 0 && total.height < 0) return;
  GPoint sum(0, 0);
  for (const Corner& c : corners_) sum = sum + GVector(c.center.x, c.center.y);
  // The mean of the corner centres, not of the enclosed area.
  centroid_ = sum * (1.0 / static_cast<double>(corners_.size()));
}

// Without corners the result is id 0 at distance 0, so the distance alone does not prove a hit.
// The found flag keeps that initial 0 from beating every real corner.
std::pair<uint32_t, double> GRoundedPolyline::nearest_corner(double x, double y) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::pair<uint32_t, double> best{0, 0};
  bool found = false;
  for (size_t i = 0; i < corners_.size(); ++i) {
    const double d = point_distance(GPoint(x, y), corner_handle_point(static_cast<int>(i)));
    if (!found || d < best.second) {
      best = {corners_[i].id, d};
      found = true;
    }
  }
  return best;
}

// Measures to the straight parts only, in the image. The id is that of the corner where the side
// starts, as add_corner and open_contour expect it; with no side it is 0 at the largest double.
std::pair<uint32_t, double> GRoundedPolyline::nearest_side(double x, double y) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::pair<uint32_t, double> best{0, std::numeric_limits<double>::max()};
  for (int i = 0; i < static_cast<int>(corners_.size()); ++i) {
    if (!side_exists(i)) continue;
    const Corner& a = corners_[static_cast<size_t>(i)];
    const Corner& b = corners_[static_cast<size_t>(next_index(i))];
    const double d = distance_point_to_segment(GPoint(x, y), to_image(a.departure_point), to_image(b.arrival_point));
    if (d < best.second) best = {a.id, d};
  }
  return best;
}

// The vertex is where the two sides would meet if the corner were sharp. The limit of 0.99 refuses
// sides within about 8 degrees of parallel, whose intersection lies far off or nowhere.
std::pair<bool, GPoint> GRoundedPolyline::corner_vertex(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int>(corners_.size())) return {false, GPoint(0, 0)};
  const Corner& p = corners_[static_cast<size_t>(prev_index(index))];
  const Corner& c = corners_[static_cast<size_t>(index)];
  const Corner& q = corners_[static_cast<size_t>(next_index(index))];
  const GVector u = unit(p.departure_point - c.arrival_point);
  const GVector w = unit(c.departure_point - q.arrival_point);
  // Zero vectors (coincident points) give no vertex either.
  if ((u.x == 0 && u.y == 0) || (w.x == 0 && w.y == 0) || std::abs(u.x * w.x + u.y * w.y) > 0.99)
    return {false, GPoint(0, 0)};
  return {true, line_intersection(p.departure_point, c.arrival_point, c.departure_point, q.arrival_point)};
}

GVector GRoundedPolyline::radius_handle_direction(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (index < 0 || index >= static_cast<int>(corners_.size())) return GVector(0, 0);
  const Corner& p = corners_[static_cast<size_t>(prev_index(index))];
  const Corner& c = corners_[static_cast<size_t>(index)];
  const Corner& q = corners_[static_cast<size_t>(next_index(index))];
  // Starts as the direction towards the neighbours and is flipped when the centres and the tangent
  // points bend the same way. For sharp corners at (0, 0), (5, 5) and (10, 0), (0, -1) becomes (0,
  // 1), away from the neighbours.
  GVector v = unit(unit(q.center - c.center) + unit(p.center - c.center));
  if (cross(p.center, c.center, q.center) * cross(p.departure_point, c.arrival_point, q.arrival_point) > 0)
    v = GVector(-v.x, -v.y);
  return v;
}

// Only the offset from the centre is turned, by an angle in radians, so a point on the centre
// stays there.
GPoint GRoundedPolyline::rotate_point_about(const GPoint& point, const GPoint& center, double angle) {
  const GVector r = AffineTransform::rotation(angle).apply_linear(point - center);
  return center + r;
}
