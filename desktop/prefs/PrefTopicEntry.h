#pragma once
// One row of the preference section tree as the model is filled with it.

#include <cstdint>

#include <QString>

struct PrefTopicEntry {
  int32_t level = 1;  // 1 a top-level row, n + 1 a child of the row of level n before it
  int32_t id = 0;     // the section id
  QString title;      // the translated title
};
