#pragma once
// The answer of one snap search.

#include "editcore/geometry/GPoint.h"

struct SnapResult {
  bool snapped = false;  // whether a candidate lay within reach
  GPoint point;          // the snapped point, or the searched position
};
