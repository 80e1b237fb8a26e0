#pragma once
// When horizontal and vertical snap lines are offered through a point,
// stored by name (table snap_to_hv_orientation_mode in
// base/enums/EnumNames_Drawing; 3 has no name).

#include <cstdint>

enum class SnapToHVOrientationMode : int32_t {
  Off = 0,
  OnlyWhenAttachedToReference = 1,  // along the reference the element is attached to
  UseNearestReference = 2,          // along the nearest reference
  On = 4,                           // along every reference
};
