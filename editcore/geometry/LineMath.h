#pragma once
// Distances, projections and intersections of lines and segments. A line is
// given by two points on it; a segment by its two end points.

#include "editcore/geometry/GPoint.h"

// Distance from p to the nearest point of the segment s0–s1.
double distance_point_to_segment(const GPoint& p, const GPoint& s0, const GPoint& s1);
// Distance from p to the line through l0 and l1 (to l0 when they coincide).
double distance_point_to_line(const GPoint& p, const GPoint& l0, const GPoint& l1);
// Signed distance from s0 of the foot of the perpendicular from p onto s0–s1.
double projection_parameter(const GPoint& p, const GPoint& s0, const GPoint& s1);
// Whether the foot of the perpendicular from p falls on the segment s0–s1.
bool is_projection_on_segment(const GPoint& p, const GPoint& s0, const GPoint& s1);
// The foot of the perpendicular from p on the line; coinciding points give NaN.
GPoint project_point_on_line(const GPoint& p, const GPoint& l0, const GPoint& l1);
// The point of the segment nearest to p; coinciding end points give NaN.
GPoint project_point_on_segment(const GPoint& p, const GPoint& s0, const GPoint& s1);
// Whether the segments meet; touching end points count, parallel or collinear segments never do.
bool segments_intersect(const GPoint& a0, const GPoint& a1, const GPoint& b0, const GPoint& b1);
// Whether the segment a0–a1 meets the line through b0 and b1 (false when parallel).
bool segment_crosses_line(const GPoint& a0, const GPoint& a1, const GPoint& b0, const GPoint& b1);
// Whether the two lines are parallel (the intersection's denominator is exactly 0).
bool lines_parallel(const GPoint& a0, const GPoint& a1, const GPoint& b0, const GPoint& b1);
// Where the two lines cross; parallel lines give infinite or NaN coordinates.
GPoint line_intersection(const GPoint& a0, const GPoint& a1, const GPoint& b0, const GPoint& b1);
// Whether p lies strictly inside the triangle a, b, c (the border is outside).
bool point_in_triangle(const GPoint& p, const GPoint& a, const GPoint& b, const GPoint& c);
