#pragma once
// The identity of a counter group and its display text. Two counters are in
// one group when id_type and id_name agree; the tag text never takes part.

#include <cstdint>
#include <string>

struct CounterTag {
  int32_t id_type = 0;  // GCounter::IdType: 0 generic, 1 template tag, 2 typed name
  std::string id_name;  // the tag value's id or the typed name
  std::string tag;      // the text shown for the group

  // Same group: id_type and id_name equal (byte for byte).
  bool same_identity(const CounterTag& other) const { return id_type == other.id_type && id_name == other.id_name; }
};
