#pragma once
// An element's bounding box, or none (then the empty box).

#include "editcore/geometry/BoundingBox.h"

struct OptionalBoundingBox {
  BoundingBox box;  // the empty box (0, 0, -1, -1) when absent
  bool present = false;
};
