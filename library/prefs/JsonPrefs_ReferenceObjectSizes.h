#pragma once
// The preference group of the standard sizes of reference objects, kept at "/editor/reference-object-sizes" of
// the configuration section "preferences".

#include "base/core/VNError.h"
#include "base/core/VNResult.h"
#include "library/prefs/UIPrefs_ReferenceObjectSizes.h"

class JsonPrefs_ReferenceObjectSizes : public UIPrefs_ReferenceObjectSizes {
 public:
  // Reads the group from the section. Values that are missing keep theirs;
  // values of the wrong type keep theirs too and are among the returned
  // problems (empty when there were none). Never throws.
  VNErrorPtr load();
  // Writes the group into the section, keeping every other member; the
  // registry's result (a failure is reported to the crash log). The values
  // stay in memory either way.
  VNResult<void> save() const;
};
