/*
 * Supplies the lengths, unit directions, signs and cross products that the other geometry code
 * builds on. The main difference between the functions is how they treat a zero vector:
 * normalize_vector leaves it zero, while normalized and the direction functions built on it
 * substitute (1, 0).
 */
#include "editcore/geometry/PointMath.h"

#include <cmath>

#include "base/core/SinglePrecision.h"

double vector_length(const GVector& v) { return std::hypot(v.x, v.y); }

void normalize_vector(GVector& v) {
  const double len = vector_length(v);
  if (len != 0.0) v /= len;
}

GVector normalized(const GVector& v) {
  const double len = vector_length(v);
  if (len == 0.0) return GVector(1.0, 0.0);
  return v / len;
}

GPoint midpoint(const GPoint& a, const GPoint& b) {
  return GPoint((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

double point_distance(const GPoint& a, const GPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

GPoint point_on_circle(const GPoint& centre, double radius, double angle) {
  return GPoint(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
}

bool point_finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

GPoint point_along(const GPoint& start, const GPoint& target, double distance) {
  GVector u = target - start;
  normalize_vector(u);
  return start + u * distance;
}

GVector bisector_direction(const GVector& u, const GVector& v) {
  // Both are scaled to length 1 first so that the longer one does not pull the result: (4, 0) and
  // (0, 1) give the diagonal. Exactly opposite directions sum to zero and give (1, 0).
  return normalized(normalized(u) + normalized(v));
}

GVector reflect_across_normal(const GVector& v, const GVector& direction) {
  GVector n = direction;
  if (n.x == 0.0 && n.y == 0.0) {
    n = GVector(1.0, 0.0);
  } else {
    normalize_vector(n);
  }
  const double across = n.x * v.y - n.y * v.x;
  const double along = v.x * n.x + v.y * n.y;
  // The part across n is kept and the part along it negated: (3, 4) with direction (1, 0) becomes
  // (−3, 4).
  return GVector(-n.y, n.x) * across - n * along;
}

GVector stored_unit_direction(const GVector& v, bool single_precision, double& scale) {
  const double l = vector_length(v);
  // The negated comparison also catches a NaN length.
  if (!(l > 0) || !std::isfinite(l)) {
    scale = 0;
    return GVector(1, 0);
  }
  if (std::fabs(l - 1) <= 1e-6) {
    scale = 1;
    return v;
  }
  // The vector (3, 4) yields scale 5 and (0.6, 0.8).
  scale = l;
  GVector u = v / l;
  if (single_precision) u = GVector(round_to_single(u.x), round_to_single(u.y));
  return u;
}

double sign_of(double x) {
  if (x > 0.0) return 1.0;
  if (x < 0.0) return -1.0;
  return 0.0;
}

double sign_never_zero(double x) { return x < 0.0 ? -1.0 : 1.0; }

bool is_steep(const GPoint& a, const GPoint& b) { return std::fabs(a.y - b.y) > std::fabs(a.x - b.x); }

bool vectors_parallel(const GVector& u, const GVector& v) { return u.x * v.y == u.y * v.x; }

double cross_product_2d(const GPoint& a, const GPoint& b, const GPoint& c) {
  // This is twice the signed area of the triangle a, b, c.
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}
