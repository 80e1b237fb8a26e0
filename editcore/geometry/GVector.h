#pragma once
// A displacement in the plane: two doubles, x then y, in the units of the
// points it joins (image pixels unless a caller says otherwise).

#include <nlohmann/json_fwd.hpp>

#include "base/json/JsonParser.h"

struct GVector {
  double x = 0.0;  // horizontal component
  double y = 0.0;  // vertical component (downwards in image coordinates)

  constexpr GVector() = default;
  constexpr GVector(double x_, double y_) : x(x_), y(y_) {}

  // Componentwise arithmetic.
  constexpr GVector operator+(const GVector& o) const { return {x + o.x, y + o.y}; }
  constexpr GVector operator-(const GVector& o) const { return {x - o.x, y - o.y}; }
  constexpr GVector operator-() const { return {-x, -y}; }
  constexpr GVector operator*(double s) const { return {x * s, y * s}; }
  constexpr GVector operator/(double s) const { return {x / s, y / s}; }
  GVector& operator+=(const GVector& o) { x += o.x; y += o.y; return *this; }
  GVector& operator-=(const GVector& o) { x -= o.x; y -= o.y; return *this; }
  GVector& operator*=(double s) { x *= s; y *= s; return *this; }
  GVector& operator/=(double s) { x /= s; y /= s; return *this; }
  // Exact comparison of both components (NaN is never equal).
  constexpr bool operator==(const GVector& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const GVector& o) const { return !(*this == o); }

  // The dot product x·o.x + y·o.y.
  constexpr double dot(const GVector& o) const { return x * o.x + y * o.y; }
};

constexpr GVector operator*(double s, const GVector& v) { return v * s; }

// Vectors are read as they are stored: no coordinate is replaced.
template <>
inline bool JsonParser::read_raw<GVector>(const nlohmann::json& v, const char* name, GVector& out) {
  double x = 0, y = 0;
  if (!read_raw_xy(v, name, XYKind::vector, x, y)) return false;
  out = GVector(x, y);
  return true;
}
