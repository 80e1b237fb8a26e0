#pragma once
// Fitting of sampled pointer positions with a chain of cubic Bezier segments.

#include <vector>

#include "editcore/geometry/CubicBezier.h"

// Fits points with segments whose squared distance from every sample stays
// below error (a squared length in the units of the points). Fewer than two
// points give an empty path.
BezierPath fit_bezier_curve(const std::vector<GPoint>& points, double error);
