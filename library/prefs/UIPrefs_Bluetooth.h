#pragma once
// The preference group of the active Bluetooth device: what the preference pages use of it.

#include "library/prefs/CorePrefs_Bluetooth.h"

class UIPrefs_Bluetooth : public CorePrefs_Bluetooth {};
