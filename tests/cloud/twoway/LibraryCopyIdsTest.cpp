// Which library bundles of one id the run gives an id of their own, over
// trees made by the builders: "copy|keeper" of each.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cloud/support/SyncTreeBuilder.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/twoway/LibraryCopyIds.h"

namespace LibraryCopyIdsTest {

SyncStateItem record(const std::string& path) {
  SyncStateItem i;
  i.path = i.local_path = i.remote_path = Path(path);
  i.mod_time = 5;
  i.last_sync = 65;
  return i;
}

TEST(LibraryCopyIds, TheCopyWithoutARecordThatPairsGetsAnIdOfItsOwn) {
  using Build = std::function<void(SyncTreeBuilder&)>;
  const struct {
    std::string name;
    Build local, remote;
    std::vector<std::string> records, want;
  } rows[] = {
      {"a file manager's copy beside its recorded source",
       [](SyncTreeBuilder& t) { t.folder("Work", "w", 5).bundle("Work/Hut", "h", 5).bundle("Work/Hut copy", "h", 5); },
       [](SyncTreeBuilder& t) { t.folder("Work", "w", 5).bundle("Work/Hut", "h", 5); }, {"Work", "Work/Hut"},
       {"Work/Hut copy|Work/Hut"}},
      {"two without a record: the later in path order",
       [](SyncTreeBuilder& t) {
         t.folder("A", "a", 5).bundle("A/Hut", "h", 5).folder("B", "b", 5).bundle("B/Hut", "h", 5);
       },
       [](SyncTreeBuilder&) {}, {}, {"B/Hut|A/Hut"}},
      // Deleted here while another device moved it, pulled at its new
      // place, then restored: its record's server place holds nothing.
      {"restored beside the photo the sync brought back at its moved place",
       [](SyncTreeBuilder& t) {
         t.folder("Other", "o", 5).bundle("Other/Hut", "h", 5).folder("Work", "w", 5).bundle("Work/Hut", "h", 5);
       },
       [](SyncTreeBuilder& t) { t.folder("Other", "o", 5).bundle("Other/Hut", "h", 5).folder("Work", "w", 5); },
       {"Other", "Other/Hut", "Work", "Work/Hut"}, {"Work/Hut|Other/Hut"}},
      {"another photo at the record's server place",
       [](SyncTreeBuilder& t) {
         t.folder("Other", "o", 5).bundle("Other/Hut", "h", 5).folder("Work", "w", 5).bundle("Work/Hut", "h", 5);
       },
       [](SyncTreeBuilder& t) {
         t.folder("Other", "o", 5).bundle("Other/Hut", "h", 5).folder("Work", "w", 5).bundle("Work/Hut", "x", 5);
       },
       {"Other", "Other/Hut", "Work", "Work/Hut"}, {"Work/Hut|Other/Hut"}},
      // What cannot be read may be the photo itself: neither record is told from the other.
      {"the record's server folder cannot be read",
       [](SyncTreeBuilder& t) {
         t.folder("Other", "o", 5).bundle("Other/Hut", "h", 5).folder("Work", "w", 5).bundle("Work/Hut", "h", 5);
       },
       [](SyncTreeBuilder& t) {
         t.folder("Other", "o", 5).bundle("Other/Hut", "h", 5).folder("Work", "w", 5).unreadable("Work");
       },
       {"Other", "Other/Hut", "Work", "Work/Hut"}, {}},
      {"the server holds the id nowhere",
       [](SyncTreeBuilder& t) {
         t.folder("Other", "o", 5).bundle("Other/Hut", "h", 5).folder("Work", "w", 5).bundle("Work/Hut", "h", 5);
       },
       [](SyncTreeBuilder& t) { t.folder("Other", "o", 5).folder("Work", "w", 5); },
       {"Other", "Other/Hut", "Work", "Work/Hut"}, {}},
  };
  for (const auto& row : rows) {
    SyncTreeBuilder local, remote;
    row.local(local);
    row.remote(remote);
    SyncStateDatabase state("copy-ids-test");
    for (const std::string& path : row.records) state.set_item(record(path));
    std::vector<std::string> got;
    for (const auto& [copy, keeper] : LibraryCopyIds::find_library_copies(local.tree(), remote.tree(), state))
      got.push_back(copy->mPath.to_string() + "|" + keeper->mPath.to_string());
    EXPECT_EQ(got, row.want) << row.name;
  }
}

}  // namespace LibraryCopyIdsTest
