#pragma once
// The preference group of the defaults and presets of the drawing tools: what the preference pages use of it.

#include "editcore/prefs/CorePrefs_DrawingTools.h"

class UIPrefs_DrawingTools : public CorePrefs_DrawingTools {};
