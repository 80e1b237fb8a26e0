#pragma once
// The preference group of options of the editor's user interface: what the preference pages use of it.

#include "editcore/prefs/CorePrefs_EditorUI.h"

class UIPrefs_EditorUI : public CorePrefs_EditorUI {};
