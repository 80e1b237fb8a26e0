#pragma once
// The preference group of the active Bluetooth device, kept at "/bluetooth"
// of the configuration section "preferences".

#include "base/core/VNError.h"
#include "base/core/VNResult.h"
#include "library/prefs/UIPrefs_Bluetooth.h"

class JsonPrefs_Bluetooth : public UIPrefs_Bluetooth {
 public:
  // Reads the group from the section. Without "/bluetooth" every value
  // stays; without "active-device" the device is cleared. Mode and model
  // texts the tables lack read as off and unknown; values of the wrong type
  // keep theirs. Returns the recorded problems (empty when there were none);
  // announces nothing and never throws.
  VNErrorPtr load();
  // Replaces "/bluetooth" of the section, keeping every other member; the
  // registry's result (a failure is reported to the crash log). The values
  // stay in memory either way.
  VNResult<void> save() const;
};
