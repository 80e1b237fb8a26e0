#pragma once
// A 2×2 matrix: (x, y) maps to (a·x + b·y, c·x + d·y).

#include "editcore/geometry/GVector.h"

struct Matrix2 {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0;  // row by row

  constexpr Matrix2() = default;
  constexpr Matrix2(double a_, double b_, double c_, double d_) : a(a_), b(b_), c(c_), d(d_) {}

  // The inverse through 1/determinant; a singular matrix gives infinite or NaN entries.
  Matrix2 inverse() const;
  // The matrix applied to v.
  GVector apply(const GVector& v) const;
};
