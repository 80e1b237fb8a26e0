#pragma once
// The preference group of the standard sizes of reference objects: what the preference pages use of it.

#include "editcore/prefs/CorePrefs_ReferenceObjectSizes.h"

class UIPrefs_ReferenceObjectSizes : public CorePrefs_ReferenceObjectSizes {};
