#pragma once
// The map of geometry that moves as a whole without perspective: the view's
// pan, zoom and projection, image rotation and flips, glyph placement.
// (x, y) maps to (a·x + b·y + tx, c·x + d·y + ty).

#include <iosfwd>
#include <utility>

#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/GVector.h"

struct AffineTransform {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0;  // the 2×2 matrix, row by row
  double tx = 0.0, ty = 0.0;                  // the translation

  constexpr AffineTransform() = default;
  constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
      : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

  // Moves by (x, y).
  static AffineTransform translation(double x, double y);
  // Scales by s about the origin.
  static AffineTransform scaling(double s);
  // Turns by angle (radians) from +x towards +y.
  static AffineTransform rotation(double angle);
  // y → −y.
  static AffineTransform flip_vertical();
  // x → −x.
  static AffineTransform flip_horizontal();
  // Maps [left, right] × [bottom, top] onto [−1, 1] × [−1, 1].
  static AffineTransform ortho(double left, double right, double bottom, double top);

  // The inverse through 1/determinant; a singular transform gives infinite or NaN entries.
  AffineTransform inverse() const;
  // The point mapped.
  GPoint apply(const GPoint& p) const { return GPoint(a * p.x + b * p.y + tx, c * p.x + d * p.y + ty); }
  // The vector mapped without the translation.
  GVector apply_linear(const GVector& v) const { return GVector(a * v.x + b * v.y, c * v.x + d * v.y); }
  // Both end points mapped.
  std::pair<GPoint, GPoint> apply_to_segment(const GPoint& p0, const GPoint& p1) const;
  // The length of the first matrix row: the scale of an unsheared map.
  double scale_factor() const;
  // The turn of the map in radians, atan2(−b, a).
  double rotation_angle() const;
  // Whether the map reverses orientation.
  bool is_mirroring() const;
};

// The map that applies r first, then q.
AffineTransform operator*(const AffineTransform& q, const AffineTransform& r);
// Writes "[a b c d] (tx ty)".
std::ostream& operator<<(std::ostream& os, const AffineTransform& t);
