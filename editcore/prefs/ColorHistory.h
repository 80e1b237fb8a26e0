#pragma once
// The recently used colours of the drawing tools, as the stored list holds
// them: a list read from a file is taken unchanged (more entries than
// max_entries, repeated colours).

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "editcore/prefs/ColorHistoryEntry.h"

class JsonParser;

class ColorHistory {
 public:
  // {"version": 1, "max-entries": n, "history": [{"age": a, "color": {...}}, ...]}.
  nlohmann::json to_json() const;
  // Reads that object from the node the parser stands on. Empties the list
  // first; a "version" other than 1 (or none) leaves it empty. An element
  // without an object "color" is dropped; problems are recorded in the parser.
  void from_json(JsonParser& parser);

  bool operator==(const ColorHistory& o) const { return entries == o.entries && max_entries == o.max_entries; }
  bool operator!=(const ColorHistory& o) const { return !(*this == o); }

  std::vector<ColorHistoryEntry> entries;  // in stored order
  int32_t max_entries = 8;                 // the number the list is meant to keep
};
