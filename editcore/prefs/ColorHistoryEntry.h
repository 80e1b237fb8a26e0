#pragma once
// One recently used colour with its age.

#include <cstdint>

#include "editcore/style/ElementColor.h"

struct ColorHistoryEntry {
  ElementColor color;
  int32_t age = 0;  // 0 for the most recent colour

  bool operator==(const ColorHistoryEntry& o) const { return color == o.color && age == o.age; }
  bool operator!=(const ColorHistoryEntry& o) const { return !(*this == o); }
};
