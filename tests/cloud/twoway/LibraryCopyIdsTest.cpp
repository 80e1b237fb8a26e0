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

// A record of path synced later to the server place remote.
SyncStateItem pulled_beside(const std::string& path, const std::string& remote) {
  SyncStateItem i = record(path);
  i.remote_path = Path(remote);
  i.last_sync = 70;
  return i;
}

// A record of path that knows the id it was synced with.
SyncStateItem recorded_as(const std::string& path, const std::string& id) {
  SyncStateItem i = record(path);
  i.id = id;
  return i;
}

TEST(LibraryCopyIds, TheCopyWithoutARecordThatPairsGetsAnIdOfItsOwn) {
  using Build = std::function<void(SyncTreeBuilder&)>;
  // Hut in Other and in Work.
  const Build other_and_work = [](SyncTreeBuilder& t) {
    t.folder("Other", "o", 5).bundle("Other/Hut", "h", 5).folder("Work", "w", 5).bundle("Work/Hut", "h", 5);
  };
  // Hut in Other, and Work a torn bundle of a loose picture, listing a folder Hut when with_hut.
  const auto torn_work = [](bool with_hut) {
    return [with_hut](SyncTreeBuilder& t) {
      t.folder("Other", "o", 5).bundle("Other/Hut", "h", 5).folder("Work", "", 5).unreadable("Work");
      t.at("Work")->mType = SyncEntity::kTypeDataBundle;
      t.at("Work")->mFiles.push_back({"loose3.jpg", "image/jpeg", false, {}});
      if (with_hut) t.at("Work")->mSubfolders.push_back(Path("Work/Hut"));
    };
  };
  const struct {
    std::string name;
    Build local, remote;
    std::vector<std::string> records, want;
    std::vector<SyncStateItem> more_records = {};
  } rows[] = {
      {"a file manager's copy beside its recorded source",
       [](SyncTreeBuilder& t) { t.folder("Work", "w", 5).bundle("Work/Hut", "h", 5).bundle("Work/Hut copy", "h", 5); },
       [](SyncTreeBuilder& t) { t.folder("Work", "w", 5).bundle("Work/Hut", "h", 5); }, {"Work", "Work/Hut"},
       {"Work/Hut copy|Work/Hut"}},
      // The user moved the folder since: the records below it wait at its
      // old place for the run.
      {"one below a folder the user moved since, recorded at the folder's old place",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).folder("Site/Moved", "m", 5).bundle("Site/Moved/Hut", "h", 5);
         t.folder("Work", "w", 5).bundle("Work/Hut", "h", 5);
       },
       [](SyncTreeBuilder& t) {
         t.folder("Moved", "m", 5).bundle("Moved/Hut", "h", 5).folder("Work", "w", 5).bundle("Work/Hut", "h", 5);
       },
       {"Moved/Hut", "Work", "Work/Hut"}, {}, {recorded_as("Moved", "m")}},
      {"the same folder copied in a file manager, its old place still holding it",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).folder("Site/Moved", "m", 5).bundle("Site/Moved/Hut", "h", 5);
         t.folder("Moved", "m", 5).bundle("Moved/Hut", "h", 5).folder("Work", "w", 5).bundle("Work/Hut", "h", 5);
       },
       [](SyncTreeBuilder& t) {
         t.folder("Moved", "m", 5).bundle("Moved/Hut", "h", 5).folder("Work", "w", 5).bundle("Work/Hut", "h", 5);
       },
       {"Moved/Hut", "Work", "Work/Hut"}, {"Site/Moved/Hut|Moved/Hut"}, {recorded_as("Moved", "m")}},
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
      // Deleted here while another device moved it, pulled at its new place
      // and restored, while the folder of its old server place cannot be
      // read: the photo reads at the place synced later.
      {"restored beside the photo pulled at its moved place, the old server folder unreadable", other_and_work,
       [](SyncTreeBuilder& t) {
         t.folder("Other", "o", 5).bundle("Other/Hut", "h", 5).folder("Work", "w", 5).unreadable("Work");
       },
       {"Other", "Work", "Work/Hut"}, {"Work/Hut|Other/Hut"}, {pulled_beside("Other/Hut", "Other/Hut")}},
      // Another device renamed the folder, whose old server directory kept
      // only a loose picture: its listing shows the photo is not there.
      {"the record's server folder cannot be read and lists no folder of the photo's name", other_and_work,
       torn_work(false), {"Other", "Other/Hut", "Work", "Work/Hut"}, {"Work/Hut|Other/Hut"}},
      {"the record's server folder cannot be read and lists a folder of the photo's name", other_and_work,
       torn_work(true), {"Other", "Other/Hut", "Work", "Work/Hut"}, {}},
      // Pulled again beside itself while deleted here, then restored: the
      // server place is the one synced last, whether it reads or not.
      {"restored beside the photo the sync pulled again beside it",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).bundle("Site/South", "h", 5).bundle("Site/South-2", "h", 5);
       },
       [](SyncTreeBuilder& t) { t.folder("Site", "s", 5).bundle("Site/South", "h", 5); }, {"Site", "Site/South"},
       {"Site/South|Site/South-2"}, {pulled_beside("Site/South-2", "Site/South")}},
      {"restored beside the photo pulled again, the server's entry unreadable",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).bundle("Site/South", "h", 5).bundle("Site/South-2", "h", 5);
       },
       [](SyncTreeBuilder& t) { t.folder("Site", "s", 5).bundle("Site/South", "", 0).unreadable("Site/South"); },
       {"Site", "Site/South"}, {"Site/South|Site/South-2"}, {pulled_beside("Site/South-2", "Site/South")}},
      {"the server holds the id nowhere",
       [](SyncTreeBuilder& t) {
         t.folder("Other", "o", 5).bundle("Other/Hut", "h", 5).folder("Work", "w", 5).bundle("Work/Hut", "h", 5);
       },
       [](SyncTreeBuilder& t) { t.folder("Other", "o", 5).folder("Work", "w", 5); },
       {"Other", "Other/Hut", "Work", "Work/Hut"}, {}},
      // Pulled at the place another system renamed it to, deleted here at
      // its old one and restored there while the server cannot list the
      // folder: the place synced last is the photo's.
      {"restored beside the photo pulled at its new name, the server's folder unreadable",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).bundle("Site/South", "h", 5).bundle("Site/South-x", "h", 5);
       },
       [](SyncTreeBuilder& t) { t.folder("Site", "s", 5).unreadable("Site"); }, {"Site", "Site/South"},
       {"Site/South|Site/South-x"}, {pulled_beside("Site/South-x", "Site/South-x")}},
      // The recorded photo was moved away in a file manager, and a copy of
      // another took its place: the record is the moved photo's.
      {"a copy at the place of a photo moved away, the server's folder unreadable",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).bundle("Site/South", "h", 5).bundle("Site/South copy", "h", 5);
         t.folder("Moved", "m", 5).bundle("Moved/South copy", "c", 5);
       },
       [](SyncTreeBuilder& t) { t.folder("Site", "s", 5).unreadable("Site"); }, {"Site"},
       {"Site/South copy|Site/South"}, {recorded_as("Site/South", "h"), recorded_as("Site/South copy", "c")}},
      {"the same, the record made before ids were kept",
       [](SyncTreeBuilder& t) {
         t.folder("Site", "s", 5).bundle("Site/South", "h", 5).bundle("Site/South copy", "h", 5);
       },
       [](SyncTreeBuilder& t) { t.folder("Site", "s", 5).unreadable("Site"); }, {"Site", "Site/South", "Site/South copy"},
       {}},
  };
  for (const auto& row : rows) {
    SyncTreeBuilder local, remote;
    row.local(local);
    row.remote(remote);
    SyncStateDatabase state("copy-ids-test");
    for (const std::string& path : row.records) state.set_item(record(path));
    for (const SyncStateItem& item : row.more_records) state.set_item(item);
    std::vector<std::string> got;
    for (const auto& [copy, keeper] : LibraryCopyIds::find_library_copies(local.tree(), remote.tree(), state))
      got.push_back(copy->mPath.to_string() + "|" + keeper->mPath.to_string());
    EXPECT_EQ(got, row.want) << row.name;
  }
}

}  // namespace LibraryCopyIdsTest
