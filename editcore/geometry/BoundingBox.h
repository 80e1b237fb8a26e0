#pragma once
// An axis-parallel box. x, y is the corner with the smallest coordinates. The
// box is empty when neither size is ≥ 0 (both negative, or NaN); one negative
// and one non-negative size is not empty.

#include "editcore/geometry/GPoint.h"

class PlaneTransform;

struct BoundingBox {
  double x = 0.0;        // left edge, in the units of the points it holds
  double y = 0.0;        // top edge (smallest y)
  double width = -1.0;   // extent to the right; negative or NaN when empty
  double height = -1.0;  // extent downwards; negative or NaN when empty

  // The empty box (0, 0, −1, −1).
  constexpr BoundingBox() = default;
  constexpr BoundingBox(double x_, double y_, double w_, double h_) : x(x_), y(y_), width(w_), height(h_) {}

  // Whether neither size is ≥ 0.
  bool is_empty() const { return !(width >= 0.0) && !(height >= 0.0); }

  // Extends the box to hold (px, py); an empty box becomes (px, py, 0, 0).
  void add_point(double px, double py);
  void add_point(const GPoint& p) { add_point(p.x, p.y); }
  // Extends the box to hold other's corners; an empty box becomes a copy of other.
  void add_box(const BoundingBox& other);
  // Moves every edge outwards by m (2m in single precision); empty boxes grow too.
  void grow(float m);
  // Whether p lies inside or on the border.
  bool contains(const GPoint& p) const;
  // 0 inside or on the border, else the distance to the nearest point of the box.
  double distance_to_point(const GPoint& p) const;

  // The smallest box holding a and b.
  static BoundingBox from_points(const GPoint& a, const GPoint& b);
  // The overlap of a and b; disjoint boxes give a negative width or height.
  static BoundingBox intersection(const BoundingBox& a, const BoundingBox& b);
  // The box of the arc of the circle (centre, radius) from start to end (radians).
  static BoundingBox from_arc(const GPoint& centre, double radius, double start, double end);
  // The image box of an arc drawn in the plane of t, sampled every 3 degrees.
  static BoundingBox from_plane_arc(const PlaneTransform& t, const GPoint& centre, double radius,
                                    double start, double end);

  // Exact comparison of the four fields.
  bool operator==(const BoundingBox& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};
