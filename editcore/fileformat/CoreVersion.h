#pragma once
// File-format versions of annotation files and the values stored in them.

#include <cstdint>

// A file-format version; 1 is the first generation, with the older JSON keys.
using CoreVersion = int32_t;

// The file-format version this program writes and reads to the full.
constexpr CoreVersion current_file_format_version() { return 11; }
