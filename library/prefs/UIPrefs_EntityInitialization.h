#pragma once
// The preference group of the title and notes expressions of new images and folders: what the preference pages use of it.

#include "library/prefs/CorePrefs_EntityInitialization.h"

class UIPrefs_EntityInitialization : public CorePrefs_EntityInitialization {};
