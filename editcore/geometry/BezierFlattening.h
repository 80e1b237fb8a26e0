#pragma once
// Polylines and lengths of Bezier paths.

#include <vector>

#include "editcore/geometry/CubicBezier.h"

// The polyline through p0 of the first segment and the points that flattening
// each segment to within tolerance appends (1 to 256 per segment). An empty
// path gives an empty polyline.
std::vector<GPoint> flatten_bezier_path(const BezierPath& path, double tolerance);
// The length of the path, splitting the segments whose control polygon is
// longest against their chord until the relative excess is within tolerance
// (at most 1000 splits). An empty path gives 0.
double bezier_path_length(const BezierPath& path, double tolerance);
