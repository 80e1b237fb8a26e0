#pragma once
// Stored enumerations are written by name, not by number. Each enumeration has
// one table, built once at start-up and only read afterwards (from any thread,
// without locks). The lookups below are the only way the tables are used.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Enumeration value -> name. Keys are the enumeration's number as int; an
// 8-bit enumeration (UnitClass, DisplayedValueStyle) is narrowed by its own
// type before it is looked up.
using NameTable = std::map<int32_t, std::string>;
// Enumeration value -> message identifier of its caption.
using MessageTable = std::map<int32_t, std::string>;
// String code -> number (language codes -> locale numbers).
using CodeTable = std::map<std::string, int32_t>;
// Values in the fixed order in which they are offered.
template <typename V>
using ValueList = std::vector<V>;

// The name of value, or "" when the table has no entry for it. The value is
// narrowed to the table's key width first, as the key is compared.
template <typename K, typename E>
std::string enum_to_string(const std::map<K, std::string>& table, E value) {
  auto it = table.find(static_cast<K>(value));
  return it == table.end() ? std::string() : it->second;
}

// The value named exactly (case-sensitive) by name; fallback when none is.
template <typename K, typename E>
E enum_from_string(const std::map<K, std::string>& table, const std::string& name, E fallback) {
  for (const auto& entry : table) {
    if (entry.second == name) return static_cast<E>(entry.first);
  }
  return fallback;
}

// The entry at position of a choice box's list; none beyond the list's end
// (never a neighbouring entry).
template <typename V>
std::optional<V> value_at(const ValueList<V>& list, int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return std::nullopt;
  return list[static_cast<std::size_t>(position)];
}

// The position at which a choice box shows value; -1 when the list lacks it.
template <typename V>
int position_of(const ValueList<V>& list, const V& value) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == value) return static_cast<int>(i);
  }
  return -1;
}
