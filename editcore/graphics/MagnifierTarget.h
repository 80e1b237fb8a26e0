#pragma once
// What a magnifier asks of the element or the interaction whose point it
// shows. Elements and interactions implement it.

#include <cstdint>

#include "editcore/geometry/GPoint.h"
#include "editcore/graphics/MagnifierDirection.h"

class MagnifierTarget {
 public:
  virtual ~MagnifierTarget() = default;
  // The side on which a magnifier for point index opens.
  virtual MagnifierDirection get_magnifier_direction(int32_t index) const = 0;
  // The image point the magnifier for point index shows; NaN when none.
  virtual GPoint get_magnifier_center(int32_t index) const = 0;
};
