/*
 * Builds the basic maps, composes and inverts them, and reads scale, turn and orientation back out
 * of the matrix. The readers rely on the layout that rotation() writes, with minus the sine in b.
 */
#include "editcore/geometry/AffineTransform.h"

#include <cmath>
#include <ostream>

AffineTransform AffineTransform::translation(double x, double y) { return {1, 0, 0, 1, x, y}; }

AffineTransform AffineTransform::scaling(double s) { return {s, 0, 0, s, 0, 0}; }

AffineTransform AffineTransform::rotation(double angle) {
  const double cs = std::cos(angle);
  const double sn = std::sin(angle);
  return {cs, -sn, sn, cs, 0, 0};
}

AffineTransform AffineTransform::flip_vertical() { return {1, 0, 0, -1, 0, 0}; }

AffineTransform AffineTransform::flip_horizontal() { return {-1, 0, 0, 1, 0, 0}; }

AffineTransform AffineTransform::ortho(double left, double right, double bottom, double top) {
  // With left 0 and right 200, x = 200 gives 200 · 0.01 − 1 = 1. Equal bounds divide by zero.
  return {2.0 / (right - left), 0, 0, 2.0 / (top - bottom), -(right + left) / (right - left),
          -(top + bottom) / (top - bottom)};
}

AffineTransform AffineTransform::inverse() const {
  const double e = 1.0 / (a * d - b * c);
  // The new translation is the inverse matrix applied to (−tx, −ty), because the shift was added
  // after the matrix.
  return {d * e, -b * e, -c * e, a * e, (b * ty - d * tx) * e, (c * tx - a * ty) * e};
}

std::pair<GPoint, GPoint> AffineTransform::apply_to_segment(const GPoint& p0, const GPoint& p1) const {
  return {apply(p0), apply(p1)};
}

double AffineTransform::scale_factor() const { return b == 0.0 ? std::fabs(a) : std::hypot(a, b); }

// b == 0 gives 0 even for a negative a, so flip_horizontal() reports no turn.
double AffineTransform::rotation_angle() const { return b == 0.0 ? 0.0 : std::atan2(-b, a); }

bool AffineTransform::is_mirroring() const { return a * d - b * c < 0.0; }

AffineTransform operator*(const AffineTransform& q, const AffineTransform& r) {
  // translation(5, 0) * scaling(2) takes (1, 0) to (7, 0); swapped operands give (12, 0).
  return {q.a * r.a + q.b * r.c, q.a * r.b + q.b * r.d, q.c * r.a + q.d * r.c, q.c * r.b + q.d * r.d,
          q.a * r.tx + q.b * r.ty + q.tx, q.c * r.tx + q.d * r.ty + q.ty};
}

std::ostream& operator<<(std::ostream& os, const AffineTransform& t) {
  return os << "[" << t.a << " " << t.b << " " << t.c << " " << t.d << "] (" << t.tx << " " << t.ty << ")";
}
