#pragma once
// The preference group of the selected camera and its calibrations: what the preference pages use of it.

#include "library/prefs/CorePrefs_Camera_Qt.h"

class UIPrefs_Camera_Qt : public CorePrefs_Camera_Qt {};
