#pragma once
// The preference group of what the editor snaps to: what the preference pages use of it.

#include "editcore/prefs/CorePrefs_Snapping.h"

class UIPrefs_Snapping : public CorePrefs_Snapping {};
