#pragma once
// The proposed file name of an export.

#include <string>

// title + "." + suffix made usable as a file name under the export rules
// (blanks, quotes and / \ : , ? * | < > # become "_", a run of them one "_";
// a leading "~" becomes "_").
std::string make_export_filename(const std::string& title, const std::string& suffix);
