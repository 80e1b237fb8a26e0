// A reinforcing bar is measured as bending schedules measure it: to the
// outer faces of the bar, whose circles lie on its centre line.

#include <cmath>

#include "editcore/element/MetaProperty.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"

namespace {

// Measures the legs of a bar to its outer faces and lists the bar as angle and length entries.
// rebar_side_end places a measuring point of a leg, and rebar_side_length projects the span
// between two of them onto the leg's direction. get_rebar_geometry takes its lengths from the edge
// labels' dimensions instead. The nested locking works because mutex_ is recursive.
GVector unit_of(const GVector& v) {
  GVector u = v;
  normalize_vector(u);
  return u;
}

// The value of a property's number; 0 when it is missing or empty.
double property_number(const GElement& e, const char* id) {
  return e.has_property(id) ? e.get_property(id).get_double_or(0) : 0;
}

}  // namespace

GPoint GRoundedPolyline::rebar_side_end(int k, bool start) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Corner& c = corners_.at(static_cast<size_t>(k));
  if (is_open_end(k)) return c.center;
  const Corner& p = corner(prev_index(k));
  const Corner& q = corner(next_index(k));
  const double half = bar_diameter_ / 2;
  // Below 90 degrees the end is where the outer faces of both legs meet. That point runs off to
  // infinity as the turn nears 180 degrees, so sharper bends use the outermost reach of the arc:
  // with radius 60 and a 24 bar, 72 beyond the tangent point.
  if (std::abs(c.sweep_angle()) < M_PI / 2) {
    const GVector h = unit_of(c.arrival_point - p.departure_point);
    const GVector o = unit_of(c.departure_point - q.arrival_point);
    // Both offsets point to the outer side of the bend.
    const GVector d = (c.right_turn ? GVector(h.y, -h.x) : GVector(-h.y, h.x)) * half;
    // o points back along the departing leg, so the signs are the reverse of those for h: in a
    // right turn h = (1, 0) gives d = (0, -half), and o = (0, -1) gives f = (half, 0).
    const GVector f = (c.right_turn ? GVector(-o.y, o.x) : GVector(o.y, -o.x)) * half;
    return line_intersection(p.departure_point + d, c.arrival_point + d, q.arrival_point + f, c.departure_point + f);
  }
  if (start) return c.departure_point + unit_of(c.departure_point - q.arrival_point) * (c.radius + half);
  return c.arrival_point + unit_of(c.arrival_point - p.departure_point) * (c.radius + half);
}

double GRoundedPolyline::rebar_side_length(int index) const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const int j = next_index(index);
  const GVector along = unit_of(corners_[static_cast<size_t>(j)].arrival_point -
                             corners_[static_cast<size_t>(index)].departure_point);
  const GVector span = rebar_side_end(j, false) - rebar_side_end(index, true);
  return span.x * along.x + span.y * along.y;
}

RebarGeometry GRoundedPolyline::get_rebar_geometry() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  RebarGeometry g;
  g.bar_diameter = property_number(*this, "bar-diameter");
  g.bending_pin_diameter = property_number(*this, "bending-pin-diameter");
  const int n = static_cast<int>(corners_.size());
  for (int i = 0; i + 1 < n; ++i) {
    const Corner& c = corners_[static_cast<size_t>(i)];
    double angle;
    // The first entry holds the leg's own direction, the later ones the turn between legs, negated
    // because y points down.
    if (i == 0) {
      const GVector d = corners_[1].arrival_point - c.departure_point;
      angle = -std::atan2(d.y, d.x) * 180 / M_PI;
    } else {
      angle = -c.sweep_angle() * 180 / M_PI;
    }
    const auto dim = c.edge_label->get_dimension(0);
    if (!dim) continue;
    const DimensionValue v = dim->get_value();
    // Legs without a defined value are left out of the entries.
    if (v.undefined) continue;
    g.entries.emplace_back(angle, v.value);
  }
  return g;
}
