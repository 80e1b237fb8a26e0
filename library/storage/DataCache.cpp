#include "library/storage/DataCache.h"

#include <iostream>
#include <vector>

#include "library/storage/DataEntity.h"

DataCache& DataCache::get_instance() {
  static DataCache instance;
  return instance;
}

std::shared_ptr<DataEntity> DataCache::lookup(const Path& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = index_.find(path.to_string());
  if (found == index_.end() || found->second.empty()) return nullptr;
  // The first of its key stays the first of its key when it moves to the front.
  EntryList::iterator it = found->second.front();
  if (it != entries_.begin()) entries_.splice(entries_.begin(), entries_, it);
  return it->entity;
}

void DataCache::insert(const Path& path, std::shared_ptr<DataEntity> entity) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_front(Entry{path, std::move(entity)});
  index_[path.to_string()].push_front(entries_.begin());
}

void DataCache::collect_subtree(const Path& path, std::vector<Index::iterator>& out) {
  if (path.empty()) {
    for (auto it = index_.begin(); it != index_.end(); ++it) out.push_back(it);
    return;
  }
  // Every key below path begins with path + "/"; those keys sort together.
  auto exact = index_.find(path.to_string());
  if (exact != index_.end()) out.push_back(exact);
  const std::string prefix = path.to_string() + "/";
  for (auto it = index_.lower_bound(prefix); it != index_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
       ++it) {
    if (Path(it->first).is_below_or_equal(path)) out.push_back(it);
  }
}

void DataCache::remove_subtree(const Path& path) {
  std::vector<std::shared_ptr<DataEntity>> released;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Index::iterator> keys;
    collect_subtree(path, keys);
    for (Index::iterator key : keys) {
      for (EntryList::iterator entry : key->second) {
        released.push_back(std::move(entry->entity));
        entries_.erase(entry);
      }
      index_.erase(key);
    }
  }
  // The last references go outside the lock: an entity's destructor may open others.
  released.clear();
}

void DataCache::rename_path(const Path& old_path, const Path& new_path) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Index::iterator> keys;
  collect_subtree(old_path, keys);
  if (keys.empty()) return;
  // Visited in list order, as the entities are told in that order.
  for (Entry& entry : entries_) {
    if (entry.key == old_path) {
      entry.key = new_path;
    } else if (entry.key.is_below(old_path)) {
      entry.key = entry.key.rebase(old_path, new_path);
      if (entry.entity) entry.entity->rebase_path(old_path, new_path);
    }
  }
  // Renames are rare; re-keyed entries may now share keys with others, so the
  // order within each key is taken afresh from the list.
  rebuild_index();
}

void DataCache::flush() {
  std::vector<std::shared_ptr<DataEntity>> released;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->entity.use_count() <= 1) {
        released.push_back(std::move(it->entity));
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
    rebuild_index();
  }
  released.clear();
}

void DataCache::dump() {
  std::vector<Entry> copy;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    copy.assign(entries_.begin(), entries_.end());
  }
  // The entities are asked outside the lock: their calls may take their own mutexes.
  for (const Entry& entry : copy) {
    const bool bundle = entry.entity && entry.entity->is_data_bundle();
    std::cout << (bundle ? "I" : "D") << " " << entry.key.to_string() << "\n";
  }
  std::cout.flush();
}

void DataCache::rebuild_index() {
  index_.clear();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) index_[it->key.to_string()].push_back(it);
}
