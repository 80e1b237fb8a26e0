#pragma once
// Positions of the items of a sync state by one of their paths, so that the
// first item holding a path is found without scanning the list. A path held
// by several items keeps all their positions, smallest first.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class SyncStateIndex {
 public:
  // Forgets every position.
  void clear();
  // Records that item position holds key.
  void add(const std::string& key, std::size_t position);
  // Forgets that item position holds key; nothing when it was not recorded.
  void remove(const std::string& key, std::size_t position);
  // The smallest position holding key, -1 when none does.
  int first(const std::string& key) const;
  // Every position holding key, smallest first; empty when none does.
  std::vector<std::size_t> all(const std::string& key) const;

 private:
  std::unordered_map<std::string, std::vector<std::size_t>> positions_;
};
