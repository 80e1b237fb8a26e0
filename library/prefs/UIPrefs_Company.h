#pragma once
// The preference group of the company's users and their access rights: what the preference pages use of it.

#include "library/prefs/CorePrefs_Company.h"

class UIPrefs_Company : public CorePrefs_Company {};
