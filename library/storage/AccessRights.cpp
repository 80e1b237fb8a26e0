/*
 * Builds the default access list and compares lists without regard to order.
 */
#include "library/storage/AccessRights.h"

AccessRights::Entry AccessRights::default_entry() { return Entry{"anybody", true, true}; }

AccessRights AccessRights::default_list() { return AccessRights({default_entry()}); }

bool AccessRights::same_entries_as(const AccessRights& other) const {
  if (entries.size() != other.entries.size()) return false;
  // Each match is taken out of this copy, so a repeated entry needs its own partner: {A, A, B} and
  // {A, B, B} differ at the second A.
  std::vector<Entry> work = other.entries;
  for (const Entry& e : entries) {
    bool found = false;
    for (size_t i = 0; i < work.size(); ++i) {
      if (work[i] == e) {
        // Order of the rest does not matter: the last one takes the hole.
        work[i] = std::move(work.back());
        work.pop_back();
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}
