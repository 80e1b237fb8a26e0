/*
 * Builds, scales, inverts and multiplies 3×3 matrices stored row by row, entry (r, c) at index 3r
 * + c. The static functions fill a new matrix and leave their arguments unchanged.
 */
#include "editcore/geometry/Matrix3.h"

#include <cmath>

void Matrix3::set_identity() { m = {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

void Matrix3::set_column(int index, double x, double y, double z) {
  // Steps of 3 go down a column: index 1 fills m[1], m[4] and m[7].
  m[index] = x;
  m[index + 3] = y;
  m[index + 6] = z;
}

double Matrix3::determinant() const {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[3] * (m[1] * m[8] - m[2] * m[7]) +
         m[6] * (m[1] * m[5] - m[2] * m[4]);
}

Matrix3 Matrix3::normalize_by_max(const Matrix3& source) {
  double largest = 0.0;
  for (double v : source.m) {
    const double a = std::fabs(v);
    if (a > largest) largest = a;
  }
  Matrix3 out;
  // A common factor cancels when a mapped point is divided by its third coordinate, so this
  // changes the size of the entries but not the mapping.
  for (int i = 0; i < 9; ++i) out.m[i] = source.m[i] / largest;
  return out;
}

Matrix3 Matrix3::inverse(const Matrix3& source) {
  const auto& s = source.m;
  const double det = source.determinant();
  Matrix3 out;
  auto& r = out.m;
  r[0] = (s[4] * s[8] - s[5] * s[7]) / det;
  // Cofactors are written transposed: r[1] takes that of s[3].
  r[1] = -(s[1] * s[8] - s[2] * s[7]) / det;
  r[2] = (s[1] * s[5] - s[2] * s[4]) / det;
  r[3] = -(s[3] * s[8] - s[5] * s[6]) / det;
  r[4] = (s[0] * s[8] - s[2] * s[6]) / det;
  r[5] = -(s[0] * s[5] - s[2] * s[3]) / det;
  r[6] = (s[3] * s[7] - s[4] * s[6]) / det;
  r[7] = -(s[0] * s[7] - s[1] * s[6]) / det;
  r[8] = (s[0] * s[4] - s[1] * s[3]) / det;
  return out;
}

Matrix3 Matrix3::multiply(const Matrix3& x, const Matrix3& y) {
  Matrix3 out;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      out.m[r * 3 + c] = x.m[r * 3] * y.m[c] + x.m[r * 3 + 1] * y.m[3 + c] + x.m[r * 3 + 2] * y.m[6 + c];
    }
  }
  return out;
}
