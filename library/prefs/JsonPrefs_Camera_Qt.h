#pragma once
// The preference group of the selected camera and its calibrations, kept at
// "/camera" of the configuration section "preferences".

#include "base/core/VNError.h"
#include "base/core/VNResult.h"
#include "library/prefs/UIPrefs_Camera_Qt.h"

class JsonPrefs_Camera_Qt : public UIPrefs_Camera_Qt {
 public:
  // Reads the group from the section. Without "/camera" nothing changes; a
  // selected camera that cannot be made (an unregistered back end, say)
  // leaves the selection as it was. The calibrations are replaced by the
  // stored ones; one with missing members is kept with those empty or 0, one
  // that is no object is skipped. Returns the recorded problems (empty when
  // there were none); never throws.
  VNErrorPtr load();
  // Replaces "/camera" of the section, keeping every other member; the
  // registry's result (a failure is reported to the crash log). The values
  // stay in memory either way.
  VNResult<void> save() const;
};
