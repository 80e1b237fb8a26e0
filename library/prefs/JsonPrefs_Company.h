#pragma once
// The preference group of the company's users, kept below "/company" of the
// configuration section "preferences". The rule lists and the
// user-management flag are not kept there.

#include "base/core/VNError.h"
#include "base/core/VNResult.h"
#include "library/prefs/UIPrefs_Company.h"

class JsonPrefs_Company : public UIPrefs_Company {
 public:
  // Reads the users (the built-in ones first, always), the active user
  // ("nobody" when absent), the top-level-directory users (["anybody"] when
  // absent), the adapt mode (ask when absent or unknown) and the logo (kept
  // when absent). What cannot be read keeps those defaults or is skipped
  // (a user that is no object or has no id) and is among the returned
  // problems, empty when there were none. Never throws.
  VNErrorPtr load();
  // Writes the stored users, the active user, the logo, the top-level users
  // and the adapt mode below "/company", keeping every other member; the
  // registry's result (a failure is reported to the crash log). The values
  // stay in memory either way.
  VNResult<void> save() const;
};
