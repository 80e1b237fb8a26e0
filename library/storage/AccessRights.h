#pragma once
// An entity's access list: which users may read and which may write it. The
// order of the entries is kept as given; nothing here sorts them.

#include <string>
#include <utility>
#include <vector>

class AccessRights {
 public:
  struct Entry {
    std::string user;
    bool may_read = false;
    bool may_write = false;

    // Same user name (exact text) and same flags.
    bool operator==(const Entry& o) const {
      return user == o.user && may_read == o.may_read && may_write == o.may_write;
    }
    bool operator!=(const Entry& o) const { return !(*this == o); }
  };

  // An empty list.
  AccessRights() = default;
  // The list of entries, in this order.
  explicit AccessRights(std::vector<Entry> entries) : entries(std::move(entries)) {}

  // User "anybody" with both rights.
  static Entry default_entry();
  // A list holding only the default entry.
  static AccessRights default_list();

  // Whether both lists hold the same entries as multisets (order ignored,
  // repeated entries counted).
  bool same_entries_as(const AccessRights& other) const;

  bool operator==(const AccessRights& o) const { return entries == o.entries; }
  bool operator!=(const AccessRights& o) const { return entries != o.entries; }

  std::vector<Entry> entries;
};
