#pragma once
// The answer of an element's point filter: whether it moved the point, and the point.

#include "editcore/geometry/GPoint.h"

struct PointFilterResult {
  bool changed = false;
  GPoint point;
};
