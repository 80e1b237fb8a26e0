#pragma once
// One row of a built-in text table: a message identifier and its English text.

#include <cstddef>

struct BuiltinText {
  const char* id;
  const char* english;
};

// A whole table, rows in registration order.
struct BuiltinTextTable {
  const BuiltinText* rows;
  size_t count;
  const BuiltinText* begin() const { return rows; }
  const BuiltinText* end() const { return rows + count; }
};
