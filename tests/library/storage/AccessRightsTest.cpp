/*
 * Checks how lists of user entries with a read and a write flag are compared and edited through a
 * storage entity. Each table row gets a fresh stub folder, whose list is seeded with
 * set_access_rights before one operation runs on it. The whole entry vector is compared
 * afterwards, so the order of the result counts even where the comparison under test ignores
 * order. Edits are stored as functions, which lets the same row run a second time on a bundle.
 */
#include <gtest/gtest.h>

#include "StubEntity.h"
#include "library/storage/AccessRights.h"

namespace {

using Entry = AccessRights::Entry;

// The three users cover the flag pairs that grant something: x reads, y reads and writes, z only
// writes.
const Entry x{"x", true, false};
const Entry y{"y", true, true};
const Entry z{"z", false, true};

TEST(AccessRights, DefaultEntryIsAnybodyWithBothRights) {
  EXPECT_EQ(AccessRights::default_entry(), (Entry{"anybody", true, true}));
  EXPECT_EQ(AccessRights::default_list().entries, std::vector<Entry>{AccessRights::default_entry()});
}

// The row {x, x} against {x, y} has equal lengths, and each current entry occurs in the next list,
// so a check by length and membership would miss the change. Counting finds two x against one.
TEST(AccessRights, SetIfChangedComparesAsMultisets) {
  struct Case {
    const char* label;
    std::vector<Entry> current;
    std::vector<Entry> next;
    bool changed;
  };
  const Case cases[] = {
      {"same entries in another order", {x, y, z}, {z, x, y}, false},
      {"one flag changed", {x, y}, {x, Entry{"y", true, false}}, true},
      {"user name differs in case", {x}, {Entry{"X", true, false}}, true},
      {"repeated entry against a new one", {x, x}, {x, y}, true},
      {"repeated entries both sides", {x, x, y}, {x, y, x}, false},
      {"shorter", {x, y}, {x}, true},
      {"both empty", {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StubEntity folder(Path("f"), "f", false);
    folder.set_access_rights(AccessRights(c.current));
    // Counting starts after the seeding, so the expected 0 or 1 covers the conditional call alone.
    folder.access_stores = 0;
    EXPECT_EQ(folder.set_access_rights_if_changed(AccessRights(c.next)), c.changed);
    EXPECT_EQ(folder.access_stores, c.changed ? 1 : 0);
    // An unchanged list also keeps its stored order: {x, y, z} offered {z, x, y} still reads x, y,
    // z.
    EXPECT_EQ(folder.get_access_rights().entries, c.changed ? c.next : c.current);
  }
}

TEST(AccessRights, ChangesOfAUser) {
  struct Case {
    const char* label;
    std::vector<Entry> current;
    // A plain function pointer accepts only lambdas without captures; x, y and z are usable there
    // because they live at namespace scope.
    void (*change)(DataEntity&);
    std::vector<Entry> expected;
  };
  const Case cases[] = {
      {"merge adds write to a reader", {x, y},
       [](DataEntity& e) { e.merge_access_rights(AccessRights({Entry{"x", false, true}})); },
       {Entry{"x", true, true}, y}},
      {"merge never takes a right", {y},
       [](DataEntity& e) { e.merge_access_rights(AccessRights({Entry{"y", false, false}})); }, {y}},
      {"merge appends new users in order", {x},
       [](DataEntity& e) { e.merge_access_rights(AccessRights({z, y})); }, {x, z, y}},
      {"remove drops every entry of the user", {x, y, Entry{"x", false, true}},
       [](DataEntity& e) { e.remove_user_access(Entry{"x", true, true}); }, {y}},
      {"remove of an unknown user keeps the list", {x, y},
       [](DataEntity& e) { e.remove_user_access(z); }, {x, y}},
      {"set with no rights removes the user", {x, y, z},
       [](DataEntity& e) { e.set_user_access(Entry{"y", false, false}); }, {x, z}},
      {"set replaces flags in place", {x, y, z},
       [](DataEntity& e) { e.set_user_access(Entry{"y", false, true}); }, {x, Entry{"y", false, true}, z}},
      {"set appends a new user", {x},
       [](DataEntity& e) { e.set_user_access(y); }, {x, y}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StubEntity folder(Path("f"), "f", false);
    folder.set_access_rights(AccessRights(c.current));
    c.change(folder);
    EXPECT_EQ(folder.get_access_rights().entries, c.expected);

    // A bundle ignores every store and keeps its single default entry.
    StubEntity bundle(Path("b"), "b", true);
    c.change(bundle);
    EXPECT_EQ(bundle.get_access_rights(), AccessRights::default_list());
  }
}

}  // namespace
