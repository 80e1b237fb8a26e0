#include "cloud/sync/SyncStateIndex.h"

#include <algorithm>

void SyncStateIndex::clear() { positions_.clear(); }

void SyncStateIndex::add(const std::string& key, std::size_t position) {
  std::vector<std::size_t>& list = positions_[key];
  // Positions usually arrive in increasing order, so this is an append.
  list.insert(std::upper_bound(list.begin(), list.end(), position), position);
}

void SyncStateIndex::remove(const std::string& key, std::size_t position) {
  auto it = positions_.find(key);
  if (it == positions_.end()) return;
  std::vector<std::size_t>& list = it->second;
  auto found = std::lower_bound(list.begin(), list.end(), position);
  if (found != list.end() && *found == position) list.erase(found);
  if (list.empty()) positions_.erase(it);
}

int SyncStateIndex::first(const std::string& key) const {
  auto it = positions_.find(key);
  if (it == positions_.end() || it->second.empty()) return -1;
  return static_cast<int>(it->second.front());
}

std::vector<std::size_t> SyncStateIndex::all(const std::string& key) const {
  auto it = positions_.find(key);
  return it == positions_.end() ? std::vector<std::size_t>() : it->second;
}
