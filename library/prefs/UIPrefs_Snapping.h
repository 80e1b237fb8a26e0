#pragma once
// The snapping preference group as the preference page edits it: the step
// length as the user typed it.

#include <string>

#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/units/DimensionInputOptions.h"

// The options the step text is parsed with: a unit is required, a lone zero
// allowed, no sign, fractions down to 1/128.
DimensionInputOptions raster_snap_distance_parse_options();

class UIPrefs_Snapping : public CorePrefs_Snapping {
 public:
  // Stores text as typed and makes raster_snap_step its parse as a length
  // (undefined when it is no complete length). Every text is accepted.
  void set_raster_snap_distance(const std::string& text);

  std::string raster_snap_distance_text;  // such as "10cm" or "1ft"
};
