#pragma once
// Finds a text in every file below a directory, in the bytes as they are
// and, for files in either form of the stored-text codec, in their text.

#include <string>
#include <vector>

#include "base/core/Path.h"

// The paths of the regular files below root (links not followed) that hold needle.
std::vector<std::string> files_containing(const Path& root, const std::string& needle);
// The number of regular files below root.
int count_files(const Path& root);
