#pragma once
// One drawn piece of a dashed line.

#include <vector>

#include "editcore/geometry/GPoint.h"

struct LinePatternDash {
  std::vector<GPoint> points;  // at least two, image units
  bool is_dot = false;         // cut from a segment of length 0: both points coincide
  bool round_ends = false;     // the segment's ends are round
};
