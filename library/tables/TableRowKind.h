#pragma once
// What a table row holds: column titles, one item, or footer results.

#include <cstdint>

enum class TableRowKind : uint32_t {
  header = 1,
  data = 2,
  footer = 3,
};
