#pragma once
// Small functions on points and vectors. Angles are radians: zero along +x,
// positive angles turning from +x towards +y.

#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/GVector.h"

// hypot(x, y).
double vector_length(const GVector& v);
// Divides v by its length unless the length is exactly 0 (a zero vector stays
// zero; a NaN length still divides).
void normalize_vector(GVector& v);
// v divided by its length; (1, 0) when the length is exactly 0.
GVector normalized(const GVector& v);
// A direction read from a file as a unit vector, and in scale the length
// the stored vector had (0 when it has none: zero, infinite or NaN). A
// length within single-precision rounding of 1 keeps the vector as read
// (scale 1); another divides it by its length, rounded to single precision
// when single_precision is set, so that writing and reading it again gives
// the same vector and scale 1.
GVector stored_unit_direction(const GVector& v, bool single_precision, double& scale);
// The point halfway between a and b.
GPoint midpoint(const GPoint& a, const GPoint& b);
// hypot of the coordinate differences.
double point_distance(const GPoint& a, const GPoint& b);
// Whether both coordinates are finite.
bool point_finite(const GPoint& p);
// centre + (r·cos θ, r·sin θ).
GPoint point_on_circle(const GPoint& centre, double radius, double angle);
// The point at distance d from start towards target (start itself when both coincide).
GPoint point_along(const GPoint& start, const GPoint& target, double distance);
// The unit vector halfway in direction between u and v.
GVector bisector_direction(const GVector& u, const GVector& v);
// v with its component along direction reversed; a zero direction counts as (1, 0).
GVector reflect_across_normal(const GVector& v, const GVector& direction);
// 1 for x > 0, −1 for x < 0, else 0 (NaN included).
double sign_of(double x);
// −1 for x < 0, else 1 (0 and NaN included).
double sign_never_zero(double x);
// Whether the segment a–b is more vertical than horizontal.
bool is_steep(const GPoint& a, const GPoint& b);
// Whether u and v are parallel, compared exactly (a zero vector is parallel to all).
bool vectors_parallel(const GVector& u, const GVector& v);
// (b − a) × (c − a); positive when a, b, c turn from +x towards +y.
double cross_product_2d(const GPoint& a, const GPoint& b, const GPoint& c);
