#pragma once
// A position in the plane: two doubles, x then y. Image coordinates unless a
// caller says otherwise: pixels, x to the right, y downwards.

#include <limits>

#include <nlohmann/json_fwd.hpp>

#include "base/json/JsonParser.h"
#include "editcore/geometry/GVector.h"

struct GPoint {
  double x = 0.0;  // horizontal coordinate
  double y = 0.0;  // vertical coordinate (downwards in image coordinates)

  constexpr GPoint() = default;
  constexpr GPoint(double x_, double y_) : x(x_), y(y_) {}
  // The point at the tip of v drawn from the origin.
  constexpr explicit GPoint(const GVector& v) : x(v.x), y(v.y) {}

  // The vector from the origin to this point.
  constexpr GVector to_vector() const { return {x, y}; }

  // Displacement from o to this point.
  constexpr GVector operator-(const GPoint& o) const { return {x - o.x, y - o.y}; }
  // This point moved by v.
  constexpr GPoint operator+(const GVector& v) const { return {x + v.x, y + v.y}; }
  constexpr GPoint operator-(const GVector& v) const { return {x - v.x, y - v.y}; }
  GPoint& operator+=(const GVector& v) { x += v.x; y += v.y; return *this; }
  GPoint& operator-=(const GVector& v) { x -= v.x; y -= v.y; return *this; }
  // Componentwise sum and scaling, for weighted combinations of points
  // (midpoints, Bezier blends).
  constexpr GPoint operator+(const GPoint& o) const { return {x + o.x, y + o.y}; }
  constexpr GPoint operator*(double s) const { return {x * s, y * s}; }
  // Exact comparison of both coordinates (NaN is never equal).
  constexpr bool operator==(const GPoint& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const GPoint& o) const { return !(*this == o); }

  // The JSON object {"x": x, "y": y} with floating-point members, keys in that order.
  static nlohmann::json writeJson(const GPoint& p);
  // Replaces target by the JSON object of p.
  static void assign_to_json(nlohmann::json& target, const GPoint& p);
  // Reads "x" and "y" with the JSON library's member access; a missing or
  // non-numeric member throws the library's exception. Stored files are read
  // through JsonParser::read_point instead.
  static GPoint readJson(const nlohmann::json& j);
};

constexpr GPoint operator*(double s, const GPoint& p) { return p * s; }

// Where no point can be given (the centroid of a degenerate polygon): (NaN, NaN).
inline constexpr GPoint invalid_point{std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::quiet_NaN()};

// Points are read through single precision; a null coordinate gives (0, 0)
// and a coordinate beyond JsonParser::kMaxPointCoordinate becomes 0.
template <>
inline bool JsonParser::read_raw<GPoint>(const nlohmann::json& v, const char* name, GPoint& out) {
  double x = 0, y = 0;
  if (!read_raw_xy(v, name, XYKind::point, x, y)) return false;
  out = GPoint(x, y);
  return true;
}
