#pragma once
// The process-wide registry of loaded library entities: one folder path, one
// object. Entries are kept most recently used first; an index by path beside
// that order keeps a lookup from growing with the number of entries.

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/core/Path.h"

class DataEntity;

class DataCache {
 public:
  // The one cache of the process.
  static DataCache& get_instance();

  DataCache() = default;
  DataCache(const DataCache&) = delete;
  DataCache& operator=(const DataCache&) = delete;

  // The entity registered nearest the front under exactly path (moved to the
  // front), or an empty pointer.
  std::shared_ptr<DataEntity> lookup(const Path& path);
  // Registers entity under path at the front; an older entry of the same path stays behind it.
  void insert(const Path& path, std::shared_ptr<DataEntity> entity);
  // Drops every entry at or below path (all of them for the empty path).
  void remove_subtree(const Path& path);
  // Re-keys the entry of old_path to new_path, and those below it to below
  // new_path, telling the latter entities through rebase_path.
  void rename_path(const Path& old_path, const Path& new_path);
  // Drops every entry whose entity nobody else holds.
  void flush();
  // Prints one line per entry, front to back: "I" (bundle) or "D" (folder), a blank, the path.
  void dump();

 private:
  struct Entry {
    Path key;
    std::shared_ptr<DataEntity> entity;
  };
  using EntryList = std::list<Entry>;
  // The entries of one key, in the order they have in entries_.
  using KeyEntries = std::list<EntryList::iterator>;
  using Index = std::map<std::string, KeyEntries>;

  void rebuild_index();
  // The index range of the keys at or below path.
  void collect_subtree(const Path& path, std::vector<Index::iterator>& out);

  std::mutex mutex_;
  EntryList entries_;
  Index index_;
};
