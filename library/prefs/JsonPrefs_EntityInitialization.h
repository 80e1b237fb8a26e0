#pragma once
// The preference group of the title and notes expressions of new images and
// folders, kept at "/entity-initialization" of the configuration section
// "preferences". The two PDF page titles are not kept.

#include "base/core/VNError.h"
#include "base/core/VNResult.h"
#include "library/prefs/UIPrefs_EntityInitialization.h"

class JsonPrefs_EntityInitialization : public UIPrefs_EntityInitialization {
 public:
  // Reads the ten stored members. Without an object at
  // "/entity-initialization" nothing changes; absent members keep their
  // slots, and members that are no text keep them too and are among the
  // returned problems (empty when there were none). Never throws.
  VNErrorPtr load();
  // Replaces "/entity-initialization" of the section by all ten members,
  // empty ones included, keeping every other member; the registry's result
  // (a failure is reported to the crash log). The values stay in memory
  // either way.
  VNResult<void> save() const;
};
