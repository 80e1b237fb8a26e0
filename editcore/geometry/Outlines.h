#pragma once
// Offset outlines of polygons and strokes. Edge offsets point to the side
// (dy, −dx) of an edge's direction (dx, dy).

#include <array>
#include <vector>

#include "editcore/geometry/GPoint.h"

// The polygon with every edge moved by distance, corners mitred; n + 1
// points (the first repeated). Parallel neighbouring edges give non-finite
// corners; an empty polygon gives an empty list.
std::vector<GPoint> offset_polygon(const std::vector<GPoint>& polygon, double distance);
// Four points per vertex, and the first vertex again, outlining a closed
// stroke of the given width: inner corners mitred, outer corners bevelled.
std::vector<GPoint> thick_polyline_outline(const std::vector<GPoint>& points, double width);
// The corners p0 + o, p1 + o, p1 − o, p0 − o of the rectangle of half width
// around p0–p1, with o the offset to the side (dy, −dx).
std::array<GPoint, 4> segment_rectangle(const GPoint& p0, const GPoint& p1, double half_width);
