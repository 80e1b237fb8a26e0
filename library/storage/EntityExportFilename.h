#pragma once
// The proposed file name of an export of a library entry.

#include <string>

class DataEntity;

// The entity's title + "." + suffix, made usable as a file name under the export rules.
std::string make_export_filename(DataEntity& entity, const std::string& suffix);
