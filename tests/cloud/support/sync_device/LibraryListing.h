#pragma once
// What a user's library lists, for the sync model's oracle: every folder and
// data bundle that the library's own listing opens, walked from the root,
// with its deletion state and its bundle's files.
#include <nlohmann/json.hpp>

#include "base/core/Path.h"

// An array of {"path", "kind" ("folder", "bundle" or "error"), "id", "title",
// "marked" (its own deletion time is set), "deleted" (marked, or below a
// marked folder), "files" ({name: MD5 hex} of a bundle's annotation and
// every file it refers to)}, in listing order; the root itself is not in it.
nlohmann::json list_library(const Path& root);
