#pragma once
// The implicit resolutions of picture backgrounds (dots per inch): only a
// finite value above 0 can scale a measurement; anything else read from a
// file counts as not set.

#include <cmath>
#include <string>

#include "base/core/CrashLog.h"
#include "base/json/JsonParser.h"
#include "editcore/graphics/backgrounds/BackgroundJsonNulls.h"

// A resolution that can scale a measurement.
inline bool usable_dpi(double dpi) { return std::isfinite(dpi) && dpi > 0; }

// Reads the optional resolution member name of the current object: a usable
// value sets value and flag, an unusable one clears flag (noted under where),
// an absent or null one leaves both as they are.
inline void read_background_dpi(JsonParser& parser, const char* name, double& value, bool& flag, const char* where) {
  if (background_member_is_null(parser, name)) return;
  double dpi = 0;
  if (!parser.read_double(dpi, name)) return;
  if (usable_dpi(dpi)) {
    value = dpi;
    flag = true;
  } else {
    flag = false;
    crash_log_message(where, std::string("unusable resolution read for tag: ") + name);
  }
}
