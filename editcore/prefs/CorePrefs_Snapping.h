#pragma once
// The snapping preference group: what a dragged or new point may snap to,
// how far it reaches, and the length step of drawn dimensions. The snapping
// code reads the live group at every snap.

#include "editcore/prefs/SnapToHVOrientationMode.h"
#include "editcore/units/DimensionValue.h"

class CorePrefs_Snapping {
 public:
  virtual ~CorePrefs_Snapping() = default;

  bool snap_to_object_corners = true;                // corners of the other elements
  bool snap_to_object_outline = true;                // outlines, circles and their intersections
  bool snap_perpendicular_to_object_outline = true;  // perpendiculars and radial lines
  SnapToHVOrientationMode snap_to_hv_orientation_mode = SnapToHVOrientationMode::OnlyWhenAttachedToReference;
  float snapping_radius_multiplier = 1.0f;  // multiplies both radii
  // The length step in millimetres; undefined: no stepping.
  DimensionValue raster_snap_step;
  // Fixed snap radii in millimetres on the display; never stored.
  float drag_snap_radius_mm = 2.0f;
  float touch_snap_radius_mm = 5.0f;
};
