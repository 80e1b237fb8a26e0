#pragma once
// Helpers of the folder tests: description files written the way the
// program writes them (or in other forms), and small library trees.

#include <string>

#include "base/core/Path.h"

// Writes text as a description file at path in the stored form of mode (0 plain, 1 compressed).
void write_description(const Path& path, const std::string& text, int mode = 1);
// The decoded text of the stored file at path ("" when it cannot be read).
std::string read_stored_text(const Path& path);
// Makes directory path with a description of that title (and number, when >= 0).
void make_folder(const Path& path, const std::string& title, int number = -1, int64_t deleted = 0);
// Makes a data bundle folder at path with that title (and deletion time).
void make_bundle(const Path& path, const std::string& title, int64_t deleted = 0);
