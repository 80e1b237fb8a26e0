#pragma once
// A 3×3 matrix m0 … m8 in row order. A point (x, y) is the column (x, y, 1);
// mapping divides by the third coordinate.

#include <array>

struct Matrix3 {
  std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};  // m0 m1 m2 / m3 m4 m5 / m6 m7 m8

  // The identity.
  void set_identity();
  // Writes x, y, z into column index (0, 1 or 2).
  void set_column(int index, double x, double y, double z);
  // The determinant.
  double determinant() const;

  // source with every entry divided by its largest absolute entry (NaN
  // entries are never the largest; an all-zero matrix gives NaN entries).
  static Matrix3 normalize_by_max(const Matrix3& source);
  // The adjugate of source divided by its determinant, not tested for 0.
  static Matrix3 inverse(const Matrix3& source);
  // The product x·y.
  static Matrix3 multiply(const Matrix3& x, const Matrix3& y);
};
