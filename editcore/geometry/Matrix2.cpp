/*
 * Inverts a 2×2 matrix in closed form and maps vectors through it.
 */
#include "editcore/geometry/Matrix2.h"

Matrix2 Matrix2::inverse() const {
  const double e = 1.0 / (a * d - b * c);
  return Matrix2(d * e, -b * e, -c * e, a * e);
}

GVector Matrix2::apply(const GVector& v) const { return GVector(a * v.x + b * v.y, c * v.x + d * v.y); }
