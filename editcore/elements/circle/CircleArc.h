#pragma once
// One segment of a circle's outline: the arc from one control point to the
// next, counter-clockwise in the reference plane, as the visible image
// polylines it was sampled into.

#include <vector>

#include "editcore/geometry/GPoint.h"

struct CircleArc {
  int from_point = 0;  // control point where the arc starts
  int to_point = 0;    // control point where it ends
  int segment = 0;     // the segment the arc draws
  std::vector<std::vector<GPoint>> polylines;  // visible pieces, image coordinates
};
