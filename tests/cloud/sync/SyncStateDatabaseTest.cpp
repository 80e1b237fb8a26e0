// The sync state registry: its hashes and keys, the item operations, the
// dump and the reset, start-up over a real cloud-server directory with the
// expiry, and the change listener fed by real library operations.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/core/Digest.h"
#include "base/files/FileIO.h"
#include "base/locks/ChangeOperation.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/sync/CurrentDirectoryTreeModificationTimestamp.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/operations/MoveEntityLogic.h"
#include "library/operations/RenameFolderLogic.h"
#include "library/storage/DataCache.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/TestImageLibrary.h"
#include "support/CrashLogRecorder.h"

namespace SyncStateDatabaseTest {

// The local path equals the path, so an item made here does not count as moved by the user.
// Without a remote path the path serves for both sides: item("a") has the remote path "a". The
// fixed mod_time of 10 lets a test see when a reset clears it.
SyncStateItem item(const std::string& path, const std::string& remote = "", int64_t last_sync = 0,
                   const std::string& id = "") {
  SyncStateItem i;
  i.id = id;
  i.path = Path(path);
  i.local_path = Path(path);
  i.remote_path = Path(remote.empty() ? path : remote);
  i.mod_time = 10;
  i.last_sync = last_sync;
  return i;
}

// The paths of the items, joined by " ".
std::string paths_of(const SyncStateDatabase& state) {
  std::string out;
  for (const SyncStateItem& i : state.get_items()) out += (out.empty() ? "" : " ") + i.path.to_string();
  return out;
}

// The JSON of a state file, read without the program's own reader.
nlohmann::json file_json(const Path& path) {
  // An empty or absent file is recorded as a failure and gives a null JSON value. The ASSERT
  // macros cannot be used here, as they return without a value, so the function has to leave by
  // itself before it looks at the first character.
  std::string text = fs_read_text(path);
  EXPECT_FALSE(text.empty()) << path;
  if (text.empty()) return nullptr;
  EXPECT_EQ(text[0], ' ');
  // The first character is the blank that starts the file and is no part of what is parsed.
  return nlohmann::json::parse(text.substr(1));
}

// --------------------------------------------------------------- hashes and keys

TEST(SyncStateHash, NamesStorageIdAndLibraryRootOrNothing) {
  SyncSandbox sandbox;
  const std::string id = *sandbox.storage()->get_storage_id();
  // The hash joins the storage's id and the library root with a colon, so the same server used
  // with two libraries gets two states.
  EXPECT_EQ(SyncStateDatabase::get_currently_active_sync_state_hash(),
            md5_hex(id + ":" + sandbox.library().to_string()));
  const auto first = SyncStateDatabase::get_currently_active_sync_state_hash();
  // Only the root changes here while the storage stays, which shows that the root alone is enough
  // for another hash.
  TestImageLibrary::install().set_root(sandbox.library() / "other");
  EXPECT_NE(SyncStateDatabase::get_currently_active_sync_state_hash(), first);

  // A storage can be set and still have no identity. That must give no hash, just like no storage
  // at all, instead of a hash made from the root alone.
  set_current_remote_storage(std::make_shared<CountingFakeStorage>(CloudServerType::WebDAV));
  EXPECT_FALSE(SyncStateDatabase::get_currently_active_sync_state_hash());
  set_current_remote_storage(nullptr);
  EXPECT_FALSE(SyncStateDatabase::get_currently_active_sync_state_hash());
}

TEST(SyncStateRegistry, OneStatePerKeyAndModule) {
  SyncSandbox sandbox;
  // The same key is asked for in both modules. They are kept apart by the "anno-" put before the
  // key of the image upload, which also ends up in the file name, so the two never write to one
  // file.
  auto two_way = SyncStateDatabase::get_sync_state("h", SyncModule::TwoWay);
  auto upload = SyncStateDatabase::get_sync_state("h", SyncModule::ImageUpload);
  EXPECT_NE(two_way, upload);
  EXPECT_EQ(two_way->get_hash(), "h");
  EXPECT_EQ(upload->get_hash(), "anno-h");
  EXPECT_EQ(upload->get_state_file_path(), sandbox.cloud_file("sync-anno-h.state").to_string());
  // Asking again returns the same object, not a copy. The syncer and the change listener rely on
  // this, as both change the state they get from here.
  EXPECT_EQ(SyncStateDatabase::get_sync_state("h", SyncModule::TwoWay), two_way);
  EXPECT_EQ(SyncStateDatabase::get_sync_state("h", SyncModule::ImageUpload), upload);
  EXPECT_EQ(SyncStateDatabase::registered_states().size(), 2u);

  CrashLogRecorder recorder;
  // A module that keeps no state is reported, but the caller still gets an object and need not
  // check for null.
  auto none = SyncStateDatabase::get_sync_state("n", SyncModule::None);
  ASSERT_TRUE(none);
  EXPECT_TRUE(recorder.has_tag("assert SyncStateDatabase"));
}

TEST(SyncStateRegistry, ANewStateIsLoadedFromItsFile) {
  SyncSandbox sandbox;
  fs_write_text(sandbox.cloud_file("sync-k.state"),
                R"( {"entries":[{"last-sync":2,"local-path":"a","mod-time":1,"path":"a","remote-path":"r"}],)"
                R"("last-sync-was-complete":false,"last-use":5,"version":1})");
  auto state = SyncStateDatabase::get_sync_state("k", SyncModule::TwoWay);
  EXPECT_EQ(paths_of(*state), "a");
  // The field "last-use" of the file is what fills this member, here 5, independent of the item's
  // own last-sync of 2.
  EXPECT_EQ(state->mMaxSyncedItemModificationTimestamp, 5);
  EXPECT_FALSE(state->mLastSyncWasComplete);
}

// --------------------------------------------------------------- items

struct ItemCase {
  const char* name;
  // Gets the state with the five items already set and makes the change that is tested.
  std::function<void(SyncStateDatabase&)> act;
  const char* paths;  // paths_of afterwards
  // Compared with pairs_of, whose entries also end in "@" and the last sync. Null where the paths
  // alone decide the case.
  const char* check;  // "path=remote" pairs of the items, or null
};

class SyncStateItems : public ::testing::TestWithParam<ItemCase> {};

// Prints remote path and last sync next to the path, because several operations move one side
// only; "c=r/a/b@0" is a record whose library path moved while its server path stayed.
std::string pairs_of(const SyncStateDatabase& state) {
  std::string out;
  for (const SyncStateItem& i : state.get_items())
    out += (out.empty() ? "" : " ") + i.path.to_string() + "=" + i.remote_path.to_string() + "@" +
           std::to_string(i.last_sync);
  return out;
}

// Starts from a, a/b, a/bc, b and a/b/x, in this order. The entry a/bc shares its first characters
// with a/b without lying below it, and a/b/x stands apart from its parent, so neither text
// prefixes nor neighbouring positions can stand in for a real path comparison.
TEST_P(SyncStateItems, ChangeTheItemsAsTheirPathsSay) {
  SyncSandbox sandbox;
  SyncStateDatabase state("items");
  // The "r/" on the server side makes it visible when an operation confuses the two paths.
  for (const char* p : {"a", "a/b", "a/bc", "b", "a/b/x"}) state.set_item(item(p, std::string("r/") + p));
  GetParam().act(state);
  EXPECT_EQ(paths_of(state), GetParam().paths);
  if (GetParam().check) EXPECT_EQ(pairs_of(state), GetParam().check);
  // The lookups agree with a scan from the front after every change.
  const auto items = state.get_items();
  // The expected index is found by a plain scan, so the lookups are checked against the list
  // itself. This matters after removals: taking out r/a/b moves the last item, a/b/x, from
  // position 4 to 1, and an index kept from before would point past the end.
  for (std::size_t i = 0; i < items.size(); ++i) {
    int first = -1;
    int first_remote = -1;
    for (std::size_t j = 0; j < items.size(); ++j) {
      if (first < 0 && items[j].path == items[i].path) first = static_cast<int>(j);
      if (first_remote < 0 && items[j].remote_path == items[i].remote_path) first_remote = static_cast<int>(j);
    }
    // With two items of one path the first one has to win, which is what the scan records.
    EXPECT_EQ(state.index_of_path(items[i].path), first) << items[i].path;
    EXPECT_EQ(state.index_of_remote_path(items[i].remote_path), first_remote) << items[i].remote_path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncStateItems,
    ::testing::Values(
        ItemCase{"SetOverwritesTheSamePath", [](SyncStateDatabase& s) { s.set_item(item("b", "moved", 9)); },
                 "a a/b a/bc b a/b/x", "a=r/a@0 a/b=r/a/b@0 a/bc=r/a/bc@0 b=moved@9 a/b/x=r/a/b/x@0"},
        ItemCase{"SetByRemotePathOverwritesThatItem",
                 [](SyncStateDatabase& s) { s.set_item_by_remote_path(item("z", "r/a/bc", 4)); },
                 "a a/b z b a/b/x", nullptr},
        ItemCase{"RemoveByRemotePathMovesTheLastIntoItsPlace",
                 [](SyncStateDatabase& s) { s.remove_item_by_remote_path(Path("r/a/b")); }, "a a/b/x a/bc b",
                 nullptr},
        ItemCase{"RemoveTheLastByRemotePath",
                 [](SyncStateDatabase& s) { s.remove_item_by_remote_path(Path("r/a/b/x")); }, "a a/b a/bc b",
                 nullptr},
        ItemCase{"RemoveAnUnknownRemotePath", [](SyncStateDatabase& s) { s.remove_item_by_remote_path(Path("q")); },
                 "a a/b a/bc b a/b/x", nullptr},
        ItemCase{"RemoveAPathOfItsId",
                 [](SyncStateDatabase& s) {
                   s.set_item(item("c", "r/c", 0, "X"));
                   // Path and id both have to match, so the item just added goes again and the
                   // original five remain.
                   s.remove_item_of_path_and_id(Path("c"), "X");
                 },
                 "a a/b a/bc b a/b/x", nullptr},
        ItemCase{"RemoveAPathOfAnotherIdKeepsIt",
                 [](SyncStateDatabase& s) {
                   s.set_item(item("c", "r/c", 0, "X"));
                   s.remove_item_of_path_and_id(Path("c"), "Y");
                   // The item at a has an empty id itself and still stays: an empty id identifies
                   // nothing, so it must not match an item that has none.
                   s.remove_item_of_path_and_id(Path("a"), "");
                 },
                 "a a/b a/bc b a/b/x c", nullptr},
        ItemCase{"RemoveBelowTakesWholeParts", [](SyncStateDatabase& s) { s.remove_items_below(Path("a/b")); },
                 "a a/bc b", nullptr},
        ItemCase{"RemoveBelowTheEmptyPathTakesAll", [](SyncStateDatabase& s) { s.remove_items_below(Path()); }, "",
                 nullptr},
        ItemCase{"RemoveBelowARemotePath",
                 [](SyncStateDatabase& s) { s.remove_items_below_remote_path(Path("r/a")); }, "b", nullptr},
        ItemCase{"RebaseMovesThePathOnly", [](SyncStateDatabase& s) { s.rebase_paths(Path("a/b"), Path("c")); },
                 "a c a/bc b c/x", "a=r/a@0 c=r/a/b@0 a/bc=r/a/bc@0 b=r/b@0 c/x=r/a/b/x@0"},
        ItemCase{"RebaseRemotePathsMovesTheRemoteOnly",
                 [](SyncStateDatabase& s) { s.rebase_remote_paths(Path("r/a"), Path("s")); }, "a a/b a/bc b a/b/x",
                 "a=s@0 a/b=s/b@0 a/bc=s/bc@0 b=r/b@0 a/b/x=s/b/x@0"},
        // The server's a/b went to c, following the library's folder c.
        ItemCase{"AServerMoveTakesTheRecordsAlong",
                 [](SyncStateDatabase& s) { s.follow_server_move(Path("r/a/b"), Path("r/c"), Path("c")); },
                 "a c a/bc b c/x", "a=r/a@0 c=r/c@0 a/bc=r/a/bc@0 b=r/b@0 c/x=r/c/x@0"},
        ItemCase{"AServerMoveDropsTheRecordsAtTheNewPlaces",
                 [](SyncStateDatabase& s) { s.follow_server_move(Path("r/a/b"), Path("r/b"), Path("b")); },
                 "a b a/bc b/x", "a=r/a@0 b=r/b@0 a/bc=r/a/bc@0 b/x=r/b/x@0"},
        // a/b/y's server side went elsewhere while its action failed: its
        // library entry moved along with the folder, and keeps its last sync.
        ItemCase{"AServerMoveTakesAlongTheRecordsOfEntriesMovedElsewhere",
                 [](SyncStateDatabase& s) {
                   // Its library path lies below a/b but its server path does not lie below r/a/b.
                   // The move has to select by library path as well: the record becomes c/y and
                   // keeps r/q/y and its last sync of 2.
                   s.set_item(item("a/b/y", "r/q/y", 2));
                   s.follow_server_move(Path("r/a/b"), Path("r/c"), Path("c"));
                 },
                 "a c a/bc b c/x c/y", "a=r/a@0 c=r/c@0 a/bc=r/a/bc@0 b=r/b@0 c/x=r/c/x@0 c/y=r/q/y@2"},
        // The server's name given back to the library's: the library paths stay.
        ItemCase{"AServerMoveToTheLibrarysNameKeepsTheLibraryPaths",
                 [](SyncStateDatabase& s) { s.follow_server_move(Path("r/a"), Path("s"), Path("a")); },
                 "a a/b a/bc b a/b/x", "a=s@0 a/b=s/b@0 a/bc=s/bc@0 b=r/b@0 a/b/x=s/b/x@0"},
        // The library's a/b went to c, following the server: the records keep
        // their server paths (an entry below whose deletion waits keeps its
        // record), and the sync's own move is no move of the user's.
        ItemCase{"ALibraryMoveTakesTheRecordsAlong",
                 [](SyncStateDatabase& s) {
                   s.follow_library_move(Path("a/b"), Path("c"));
                   // Renaming by the user leaves the old local path in the record as a mark of the
                   // move. Here both paths have to move together, or the next run would take the
                   // sync's own move for one to repeat on the server.
                   EXPECT_TRUE(s.get_items_with_changed_local_path().empty());
                 },
                 "a c a/bc b c/x", "a=r/a@0 c=r/a/b@0 a/bc=r/a/bc@0 b=r/b@0 c/x=r/a/b/x@0"},
        ItemCase{"ALibraryMoveDropsTheRecordsAtTheNewPlace",
                 [](SyncStateDatabase& s) { s.follow_library_move(Path("a/b"), Path("b")); }, "a b a/bc b/x",
                 "a=r/a@0 b=r/a/b@0 a/bc=r/a/bc@0 b/x=r/a/b/x@0"},
        // The user moved the library's c elsewhere, its records left at c and
        // c/y; the sync brings the folder to c from z: the records of the
        // ids that arrive there are theirs, another id's goes, and so does
        // one an arriving record lands on.
        ItemCase{"ALibraryMoveKeepsTheArrivingEntrysOwnRecordsAtTheNewPlace",
                 [](SyncStateDatabase& s) {
                   s.set_item(item("c", "r/c", 3, "C"));
                   s.set_item(item("c/y", "r/c/y", 3, "Y"));
                   s.set_item(item("c/w", "r/c/w", 3, "W"));
                   s.set_item(item("z/v", "r/z/v", 4, "V"));
                   s.set_item(item("c/v", "r/c/v", 3, "V"));
                   // Traced: c and c/y match the arriving ids C and Y and stay. The record at c/w
                   // has id W while X arrives there, so it is dropped. The record z/v lands on c/v
                   // and replaces the one there even though that has the id V too, which leaves
                   // r/z/v with last sync 4.
                   s.follow_library_move(Path("z"), Path("c"), {{"c", "C"}, {"c/y", "Y"}, {"c/w", "X"}, {"c/v", "V"}});
                 },
                 "a a/b a/bc b a/b/x c c/y c/v", "a=r/a@0 a/b=r/a/b@0 a/bc=r/a/bc@0 b=r/b@0 a/b/x=r/a/b/x@0 c=r/c@3 "
                 "c/y=r/c/y@3 c/v=r/z/v@4"},
        ItemCase{"ALibraryMoveInPlaceKeepsEveryRecord",
                 [](SyncStateDatabase& s) { s.follow_library_move(Path("a"), Path("a")); }, "a a/b a/bc b a/b/x",
                 nullptr},
        // A pull beside a deleted entry of the same server place: that
        // entry's record goes, the other records stay in order.
        ItemCase{"APulledItemTakesItsRemotePathFromOtherPaths",
                 [](SyncStateDatabase& s) { s.set_pulled_item(item("a/b-2", "r/a/b", 5)); }, "a a/bc b a/b/x a/b-2",
                 "a=r/a@0 a/bc=r/a/bc@0 b=r/b@0 a/b/x=r/a/b/x@0 a/b-2=r/a/b@5"},
        ItemCase{"APulledItemOverwritesItsOwnPath",
                 [](SyncStateDatabase& s) { s.set_pulled_item(item("b", "r/b", 6)); }, "a a/b a/bc b a/b/x",
                 "a=r/a@0 a/b=r/a/b@0 a/bc=r/a/bc@0 b=r/b@6 a/b/x=r/a/b/x@0"},
        ItemCase{"AnAppendedDuplicatePathIsOverwrittenFirstOnly",
                 [](SyncStateDatabase& s) {
                   // Two items of one path arise when a remote-path set meets a path already held.
                   s.set_item_by_remote_path(item("a", "other"));
                   // The call before found no item with the remote path "other" and appended a
                   // second item for a. This one searches by path and stops at the first match, so
                   // the item at position 0 changes and the one at the end keeps "other".
                   s.set_item(item("a", "first", 3));
                 },
                 "a a/b a/bc b a/b/x a", "a=first@3 a/b=r/a/b@0 a/bc=r/a/bc@0 b=r/b@0 a/b/x=r/a/b/x@0 a=other@0"}),
    [](const ::testing::TestParamInfo<ItemCase>& info) { return std::string(info.param.name); });

TEST(SyncStateItemLookups, FindTheFirstMatchOfEachPathOrNothing) {
  SyncSandbox sandbox;
  SyncStateDatabase state("find");
  SyncStateItem moved = item("new", "r");
  // Path and local path differ, as after a rename by the user that no run has handled yet.
  moved.local_path = Path("old");
  state.set_item(moved);
  // Shares the remote path "r" with the item before it, so the lookup by remote path has two
  // candidates and must return the earlier one.
  state.set_item(item("b", "r", 5));
  EXPECT_EQ(state.find_item_by_local_path(Path("old"))->path, Path("new"));
  EXPECT_EQ(state.find_item_by_remote_path(Path("r"))->path, Path("new"));
  EXPECT_EQ(state.find_item_by_path(Path("b"))->last_sync, 5);
  // The lookup by path does not fall back to the local path; "old" is found only through the
  // lookup meant for it.
  EXPECT_FALSE(state.find_item_by_path(Path("old")));
  // Only the first item counts as changed; b has equal paths.
  ASSERT_EQ(state.get_items_with_changed_local_path().size(), 1u);
  EXPECT_EQ(state.get_items_with_changed_local_path()[0].path, Path("new"));
}

// Records as "path@mod_time" of the id "i" (a "path@mod_time@x" of id "x"),
// the time asked for, and the path found ("" for none).
struct AgreedCase {
  const char* name;
  // Several records of one id arise when the same entry is recorded under more than one path, with
  // different modification times.
  std::vector<std::string> records;
  const char* id;
  // The newest modification time that the caller accepts; a record later than it is a version the
  // other side did not have.
  int64_t not_after;
  const char* found;
};

class SyncStateAgreedItem : public ::testing::TestWithParam<AgreedCase> {};

// With several records the latest one not after the given time wins: of a@100 and b@200 the time
// 250 gives b, 150 gives a and 50 gives none. A single record of the id is returned whatever its
// time, so a@300 is found even for 100.
TEST_P(SyncStateAgreedItem, IsTheLatestVersionBothSidesHeldOrTheOnlyRecord) {
  SyncSandbox sandbox;
  SyncStateDatabase state("agreed");
  for (const std::string& record : GetParam().records) {
    const std::size_t at = record.find('@'), second = record.find('@', at + 1);
    // The id defaults to "i" and is otherwise what follows the second "@". "b@200@x" belongs to x,
    // and "a@100@" has an empty id, which the lookup must not match even when asked for an empty
    // one.
    SyncStateItem one = item(record.substr(0, at), "", 0, second == std::string::npos ? "i" : record.substr(second + 1));
    // Without a second "@" the computed length is far longer than the text, and substr then simply
    // takes the rest of it.
    one.mod_time = std::stoll(record.substr(at + 1, second - at - 1));
    state.set_item(one);
  }
  const std::optional<SyncStateItem> found = state.find_agreed_item_of_id(GetParam().id, GetParam().not_after);
  EXPECT_EQ(found ? found->path.to_string() : "", GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, SyncStateAgreedItem,
    ::testing::Values(AgreedCase{"TheOnlyRecordWhateverItsTime", {"a@300"}, "i", 100, "a"},
                      AgreedCase{"TheLaterOfTwoBothSidesHold", {"a@100", "b@200"}, "i", 250, "b"},
                      AgreedCase{"NotAVersionOneSideNeverHad", {"a@100", "b@200"}, "i", 150, "a"},
                      AgreedCase{"NoneWhenEveryRecordIsLater", {"a@100", "b@200"}, "i", 50, ""},
                      AgreedCase{"OnlyRecordsOfTheId", {"a@100", "b@200@x"}, "i", 50, "a"},
                      AgreedCase{"NoneOfAnEmptyId", {"a@100@"}, "", 150, ""}),
    [](const ::testing::TestParamInfo<AgreedCase>& info) { return std::string(info.param.name); });

// --------------------------------------------------------------- dump and reset

TEST(SyncStateDump, FourLinesWithTheTimeSplitAtFiveDigits) {
  struct Case {
    int64_t newest;
    const char* line;
  };
  // The number is split into what stands before its last five digits and those digits, padded with
  // zeros: 7 gives "0,00007". A negative time is printed as unsigned 64 bits, so -1 becomes
  // 18446744073709551615 and is split into 184467440737095 and 51615.
  for (const Case& c : {Case{100000, "1,00000"}, Case{7, "0,00007"}, Case{1234567890, "12345,67890"},
                        Case{-1, "184467440737095,51615"}}) {
    SyncStateDatabase state("dump");
    state.mMaxSyncedItemModificationTimestamp = c.newest;
    state.mLastSyncWasComplete = true;
    for (const char* p : {"a", "b", "c"}) state.set_item(item(p));
    EXPECT_EQ(state.dump(), std::string("SyncStateDatabase dump\n  mMaxSyncedItemModificationTimestamp: ") + c.line +
                                "\n  mLastSyncWasComplete: 1\n  nItems: 3\n");
  }
}

TEST(SyncStateReset, EmptiesTheStateDeletesItsFileAndKeepsTheFlag) {
  SyncSandbox sandbox;
  const std::string hash = *SyncStateDatabase::get_currently_active_sync_state_hash();
  // Asked for with the hash of the current storage and library, since the reset finds its state
  // through the same hash. With any other key it would reset a different object and leave this one
  // alone.
  auto state = SyncStateDatabase::get_sync_state(hash, SyncModule::ImageUpload);
  state->set_item(item("a"));
  state->set_item(item("b"));
  state->mMaxSyncedItemModificationTimestamp = 50;
  state->mLastSyncWasComplete = true;
  // The file has to exist first, or its deletion by the reset would prove nothing. A false value
  // means that no error came back.
  ASSERT_FALSE(state->save());
  ASSERT_TRUE(fs_exists(Path(state->get_state_file_path())));
  ASSERT_NE(state->get_saved_at_ns(), 0);

  EXPECT_FALSE(SyncStateDatabase::reset_sync_state(SyncModule::ImageUpload));
  // Checked on the object fetched before the reset: the reset empties the registered state in
  // place, so holders of the pointer see it too.
  EXPECT_EQ(state->item_count(), 0u);
  // No file: nothing recorded is older than it.
  EXPECT_EQ(state->get_saved_at_ns(), 0);
  EXPECT_EQ(state->mMaxSyncedItemModificationTimestamp, 0);
  // The flag about the last run stays true through a reset, unlike the items, the newest time and
  // the file.
  EXPECT_TRUE(state->mLastSyncWasComplete);
  EXPECT_FALSE(fs_exists(Path(state->get_state_file_path())));
  // Again, without a file: still a success.
  EXPECT_FALSE(SyncStateDatabase::reset_sync_state(SyncModule::ImageUpload));
}

TEST(SyncStateReset, WithoutAStorageIdentityItIsReportedAndUsesTheEmptyKey) {
  SyncSandbox sandbox;
  set_current_remote_storage(nullptr);
  CrashLogRecorder recorder;
  // The failed assertion is only reported; the reset goes on and succeeds, which leaves a state
  // registered.
  EXPECT_FALSE(SyncStateDatabase::reset_sync_state(SyncModule::TwoWay));
  EXPECT_TRUE(recorder.has_tag("assert SyncStateDatabase::reset_sync_state"));
  EXPECT_EQ(SyncStateDatabase::registered_states().at(0)->get_hash(), "");
}

// The items stay and only lose their times, so the paths of both sides remain linked. The entry ab
// lies beside a, not below it, and keeps its 7.
TEST(SyncStateReset, ItemsBelowLoseTheirTimesAndTheStateItsNewestTime) {
  SyncSandbox sandbox;
  SyncStateDatabase state("below");
  for (const char* p : {"a", "a/x", "ab"}) state.set_item(item(p, "", 7));
  state.mMaxSyncedItemModificationTimestamp = 7;
  EXPECT_FALSE(state.reset_items_below(Path("a")));
  EXPECT_EQ(pairs_of(state), "a=a@0 a/x=a/x@0 ab=ab@7");
  EXPECT_EQ(state.get_items()[0].mod_time, 0);
  // Cleared for the whole state even though ab still has a last sync of 7, since the newest time
  // covers the items that were just reset.
  EXPECT_EQ(state.mMaxSyncedItemModificationTimestamp, 0);
  // The reset has already saved the state, so the cleared time survives a process that ends here.
  EXPECT_EQ(file_json(Path(state.get_state_file_path()))["last-use"], 0);
}

// A run's records carry one time, after every time the state holds: what
// a run meets first is then newer than what an earlier run synced, even
// within one second or with a clock set back.
TEST(SyncStateRunTime, ComesAfterEveryTimeTheStateHolds) {
  // The expected time is the clock or one more than the newest time held, whichever is later:
  // records at 400 and 300 with the clock at 500 give 500, a record at 500 gives 501, and a record
  // at 900 gives 901 although the clock shows 500.
  const struct {
    const char* name;
    int64_t last_sync;  // of the one item; 0: none
    int64_t met;        // of the one error entity; 0: none
    int64_t now;
    int64_t want;
  } rows[] = {
      {"an empty state takes the clock", 0, 0, 500, 500},
      {"the clock past every record", 400, 300, 500, 500},
      {"a record of this very second", 500, 0, 500, 501},
      {"an error met in this very second", 200, 500, 500, 501},
      {"the clock set back", 900, 0, 500, 901},
  };
  SyncSandbox sandbox;
  SyncStateDatabase::set_clock([] { return int64_t{42}; });
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SyncStateDatabase state("run-time");
    // Before a run has begun the time of a record comes from the clock, set to 42 here so that it
    // differs from every time in the table.
    EXPECT_EQ(state.record_time(), 42);
    if (row.last_sync) state.set_item(item("a", "", row.last_sync));
    // Times of error entities count like those of synced items. In the row where the item has 200
    // and the error 500, the error alone pushes the result to 501.
    if (row.met) state.meet_error_entities({}, {Path("Old")}, row.met);
    EXPECT_EQ(state.begin_run(row.now), row.want);
    // From begin_run on the time stands still at the value it returned and no longer follows the
    // clock, so the records of one run agree.
    EXPECT_EQ(state.record_time(), row.want);
  }
}

// --------------------------------------------------------------- init

constexpr int64_t kNow = 1800000000;

// A state file with one synced item besides the root, last synced at last_sync.
void write_state(const Path& file, int64_t last_sync, int64_t last_use = 0) {
  // The first entry has empty paths and stands for the library root, which is why a loaded state
  // counts two items. Writing the JSON by hand keeps the test independent of the program's own
  // writer.
  fs_write_text(file, " " + nlohmann::json{{"entries",
                                            {{{"last-sync", last_sync}, {"local-path", ""}, {"mod-time", 1},
                                              {"path", ""}, {"remote-path", ""}},
                                             {{"last-sync", last_sync}, {"local-path", "a"}, {"mod-time", 1},
                                              {"path", "a"}, {"remote-path", "a"}}}},
                                           {"last-sync-was-complete", true},
                                           {"last-use", last_use},
                                           {"version", 1}}
                                 .dump());
}

struct NameCase {
  // A slash or "@" at the end is only a mark for the test and is cut off before the file is made.
  const char* name;  // the file's name ("/" at the end: a directory; "@": a dangling link)
  const char* key;   // the registered key, null: none
  int module;
};

class SyncStateInitNames : public ::testing::TestWithParam<NameCase> {};

// The name decides what is loaded. The ending may be in capitals, but "sync-" must be in small
// letters and a key must follow it. "sync-anno-abc.state" is an image upload state (2), while
// "sync-anno.state" lacks the second hyphen and is a two-way state (1) with the key "anno".
TEST_P(SyncStateInitNames, LoadsStateFilesOnly) {
  SyncSandbox sandbox;
  SyncStateDatabase::set_clock([] { return kNow; });
  std::string name = GetParam().name;
  const Path file = sandbox.cloud_file(name.back() == '/' || name.back() == '@' ? name.substr(0, name.size() - 1)
                                                                              : name);
  if (name.back() == '/') {
    fs_mkdir(file);
  } else if (name.back() == '@') {
    // The link points to nothing, so the name is listed in the directory but there is no file
    // behind it. Init must pass over it without registering an empty state.
    ASSERT_EQ(symlink("nowhere", file.to_string().c_str()), 0);
  } else {
    // Ten seconds old, far from expiry, so a state missing afterwards can only be due to its name.
    write_state(file, kNow - 10);
  }
  SyncStateDatabase::init();
  auto states = SyncStateDatabase::registered_states();
  if (!GetParam().key) {
    EXPECT_TRUE(states.empty());
    return;
  }
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0]->get_hash(), GetParam().key);
  EXPECT_EQ(static_cast<int>(states[0]->mSyncModule.load()), GetParam().module);
  EXPECT_EQ(states[0]->item_count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncStateInitNames,
                         ::testing::Values(NameCase{"sync-abc.state", "abc", 1},
                                           NameCase{"sync-abc.STATE", "abc", 1},
                                           NameCase{"sync-anno-abc.state", "anno-abc", 2},
                                           NameCase{"sync-anno.state", "anno", 1},
                                           NameCase{"Sync-abc.state", nullptr, 0},
                                           NameCase{"sync-abc.state.bak", nullptr, 0},
                                           NameCase{"sync-.state", nullptr, 0},
                                           NameCase{"sync-x.state/", nullptr, 0},
                                           NameCase{"sync-x.state@", nullptr, 0},
                                           NameCase{"sync-abc.time", nullptr, 0},
                                           NameCase{"sync-abc.incompleteFiles", nullptr, 0}));

// Three times that could each speak for keeping a state; the cases set them apart to show which
// ones count.
struct ExpiryCase {
  const char* name;
  // An age, unlike last_use: kNow itself puts the items' last sync at 0, as a reset leaves them.
  int64_t last_sync;   // of the items, seconds before now
  int64_t file_age;    // seconds before now
  int64_t last_use;    // "last-use", absolute
  bool kept;
};

class SyncStateInitExpiry : public ::testing::TestWithParam<ExpiryCase> {};

// A state goes only when both its items' last sync and its file are more than a year old.
TEST_P(SyncStateInitExpiry, DropsStatesThatNoRunTouchedForAYear) {
  SyncSandbox sandbox;
  SyncStateDatabase::set_clock([] { return kNow; });
  const ExpiryCase& c = GetParam();
  const Path file = sandbox.cloud_file("sync-anno-k.state");
  write_state(file, kNow - c.last_sync, c.last_use);
  // Has to follow write_state, because writing gives the file the present time.
  set_file_time(file, kNow - c.file_age);
  fs_write_text(sandbox.cloud_file("sync-k.time"), "1");
  SyncStateDatabase::init();
  EXPECT_EQ(SyncStateDatabase::registered_states().size(), c.kept ? 1u : 0u);
  EXPECT_EQ(fs_exists(file), c.kept);
  // The expiry removes the state file alone; another file beside it that also starts with "sync-"
  // is not touched.
  EXPECT_TRUE(fs_exists(sandbox.cloud_file("sync-k.time")));
  if (c.kept) EXPECT_EQ(file_json(file)["last-use"], c.last_use) << "last-use is kept as it was";
}

constexpr int64_t kYear = SyncStateDatabase::kExpirySeconds;

// The limit itself still counts as kept: kYear stays, kYear + 1 goes. OneSecondMore has a last-use
// of this very moment and is dropped all the same, so that field does not prolong anything. In
// FileTouchedLater the items are just as old, but the file was written 10 seconds ago, and that is
// enough to keep it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncStateInitExpiry,
    ::testing::Values(
        // Nobody edited the library for years, but it was synced yesterday.
        ExpiryCase{"OldEntriesSyncedYesterday", 86400, 86400, kNow - 3 * kYear, true},
        ExpiryCase{"ResetStateSavedRecently", kNow, 60, 0, true},
        ExpiryCase{"ExactlyAYear", kYear, kYear, 0, true},
        ExpiryCase{"OneSecondMore", kYear + 1, kYear + 1, kNow, false},
        ExpiryCase{"FileTouchedLater", kYear + 1, 10, 0, true}),
    [](const ::testing::TestParamInfo<ExpiryCase>& info) { return std::string(info.param.name); });

TEST(SyncStateInit, RunsOnceAndNotWithoutADirectory) {
  SyncSandbox sandbox;
  SyncStateDatabase::set_clock([] { return kNow; });
  write_state(sandbox.cloud_file("sync-one.state"), kNow);
  SyncStateDatabase::init();
  write_state(sandbox.cloud_file("sync-two.state"), kNow);
  // The second call must not look at the directory again, so the file added in between stays
  // unregistered and the count remains one.
  SyncStateDatabase::init();
  EXPECT_EQ(SyncStateDatabase::registered_states().size(), 1u);

  // Clearing the registry also lets init run again. Without it the next call would return at once
  // and the check without a directory would prove nothing.
  SyncStateDatabase::clear_registry();
  ASSERT_EQ(rename(sandbox.cloud_directory().to_string().c_str(), (sandbox.cloud_directory().to_string() + "-x").c_str()), 0);
  SyncStateDatabase::init();
  EXPECT_TRUE(SyncStateDatabase::registered_states().empty());
  // Gives the directory its name back, so that the sandbox ends with the layout it started with.
  ASSERT_EQ(rename((sandbox.cloud_directory().to_string() + "-x").c_str(), sandbox.cloud_directory().to_string().c_str()), 0);
}

// --------------------------------------------------------------- the change listener

class SyncStateListener : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cache is one object for the whole process, so it is emptied here and again in TearDown;
    // otherwise folder objects of one test's library could be met by the next test.
    DataCache::get_instance().remove_subtree(Path());
    // Reads the member at each call, so a test that changes now moves the clock of the states.
    SyncStateDatabase::set_clock([this] { return now; });
    SyncStateDatabase::init();
    const std::string hash = *SyncStateDatabase::get_currently_active_sync_state_hash();
    upload = SyncStateDatabase::get_sync_state(hash, SyncModule::ImageUpload);
    // Belongs to a different key than the current storage and library, to show that the listener
    // changes the image upload states of other keys as well.
    other_upload = SyncStateDatabase::get_sync_state("other", SyncModule::ImageUpload);
    two_way = SyncStateDatabase::get_sync_state(hash, SyncModule::TwoWay);
    a = ProjectFolder::create(sandbox.library() / "a", "a").value();
    b = ProjectFolder::create(sandbox.library() / "a" / "b", "b").value();
    ProjectFolder::create(sandbox.library() / "a" / "bc", "bc").value();
    ProjectFolder::create(sandbox.library() / "target", "target").value();
    // Both modules get the same items, so a difference afterwards comes from how the listener
    // treats the module.
    for (auto* state : {upload.get(), two_way.get()})
      for (const char* p : {"a/b", "a/b/x", "a/bc", "ab"}) state->set_item(item(p, std::string("r/") + p, 1));
    other_upload->set_item(item("a/b/y", "o/y", 1));
    other_upload->set_item(item("z", "o/z", 1));
    // Comes last, because creating the folders above is itself a change that raises the timestamp.
    // The low value 100 then makes any later rise to the clock's time visible.
    CurrentDirectoryTreeModificationTimestamp::get_instance()->update_value(100);
  }
  void TearDown() override { DataCache::get_instance().remove_subtree(Path()); }
  uint64_t timestamp() { return CurrentDirectoryTreeModificationTimestamp::get_instance()->get_value(); }

  SyncSandbox sandbox;
  int64_t now = kNow;
  std::shared_ptr<SyncStateDatabase> upload, other_upload, two_way;
  std::shared_ptr<ProjectFolder> a, b;
};

TEST_F(SyncStateListener, ARenamedFolderMovesTheImageUploadItemsOfEveryState) {
  RenameFolderLogic rename(b, "c");
  ASSERT_EQ(rename.rename().status, RenameResult::done);
  // Only a/b and what lies below it move. The entries a/bc and ab, which merely start with the
  // same characters, stay, and the remote paths still name the old place, since the server has not
  // been changed yet.
  EXPECT_EQ(pairs_of(*upload), "a/c=r/a/b@1 a/c/x=r/a/b/x@1 a/bc=r/a/bc@1 ab=r/ab@1");
  // Keeps the place from before the rename. The difference to the path is what
  // get_items_with_changed_local_path finds, so the next upload can tell a move from a new folder.
  EXPECT_EQ(upload->get_items()[0].local_path, Path("a/b"));
  EXPECT_EQ(pairs_of(*other_upload), "a/c/y=o/y@1 z=o/z@1");
  // The two-way state is left alone by the listener; its records are moved only by the sync's own
  // calls, such as follow_library_move.
  EXPECT_EQ(pairs_of(*two_way), "a/b=r/a/b@1 a/b/x=r/a/b/x@1 a/bc=r/a/bc@1 ab=r/ab@1");
  // Saved at once, read here without the program's reader.
  const nlohmann::json saved = file_json(Path(upload->get_state_file_path()));
  EXPECT_EQ(saved["entries"][0]["path"], "a/c");
  EXPECT_EQ(saved["entries"][0]["local-path"], "a/b");
  EXPECT_EQ(saved["entries"][0]["remote-path"], "r/a/b");
  EXPECT_EQ(timestamp(), static_cast<uint64_t>(kNow));
  // The timestamp goes to its file together with the change in memory, so it is not lost when the
  // program ends.
  EXPECT_EQ(fs_read_text(get_directory_tree_timestamp_file()), std::to_string(kNow));
}

TEST_F(SyncStateListener, AMovedFolderMovesItsItems) {
  MoveEntityLogic move;
  move.set_up(b, (sandbox.library() / "target").to_string());
  ASSERT_FALSE(move.do_move());
  // The folder keeps its name and gets a new parent: a/b becomes target/b, and the listener treats
  // this like a rename.
  EXPECT_EQ(pairs_of(*upload), "target/b=r/a/b@1 target/b/x=r/a/b/x@1 a/bc=r/a/bc@1 ab=r/ab@1");
  EXPECT_EQ(timestamp(), static_cast<uint64_t>(kNow));
}

TEST_F(SyncStateListener, ADeletedFolderTakesItsItemsAlong) {
  // The final deletion, in contrast to marking, which leaves the records in place.
  ASSERT_FALSE(DeleteFolderLogic::delete_final_dataEntity(b));
  EXPECT_EQ(pairs_of(*upload), "a/bc=r/a/bc@1 ab=r/ab@1");
  EXPECT_EQ(pairs_of(*other_upload), "z=o/z@1");
  // All four records remain here: a two-way run still needs them to tell a deleted entry from one
  // that is new on the server.
  EXPECT_EQ(two_way->item_count(), 4u);
  EXPECT_EQ(timestamp(), static_cast<uint64_t>(kNow));
}

// After a run the local time may stand ahead of the clock (the server's
// logical time); a change still comes out newer than it.
TEST_F(SyncStateListener, AChangeRaisesATimestampAheadOfTheClockByOne) {
  // Stands five seconds ahead of the clock. Taking the clock's time would move the timestamp back,
  // so the change has to give the old value plus one, kNow + 6.
  CurrentDirectoryTreeModificationTimestamp::get_instance()->update_value(static_cast<uint64_t>(kNow) + 5);
  ASSERT_FALSE(DeleteFolderLogic::mark_delete_dataEntity(b));
  EXPECT_EQ(timestamp(), static_cast<uint64_t>(kNow) + 6);
}

TEST_F(SyncStateListener, AMarkedDeletionRaisesOnlyTheTimestamp) {
  ASSERT_FALSE(DeleteFolderLogic::mark_delete_dataEntity(b));
  // A marked folder can still be restored, so its items are kept while the raised timestamp makes
  // the change known.
  EXPECT_EQ(upload->item_count(), 4u);
  EXPECT_EQ(timestamp(), static_cast<uint64_t>(kNow));
}

struct RecordCase {
  const char* name;
  // The raw number of the operation, so that the table also fixes the values that the listener
  // tells apart.
  int32_t kind;
  const char* path;  // below the library; "/" first: outside it
  bool raises;
  bool asserts;
};

// Takes the prepared states from the listener fixture and the table row from the parameter
// interface; TestWithParam would bring in a second Test base.
class SyncStateRecords : public SyncStateListener, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(SyncStateRecords, OnlyTheNamedKindsAndOnlyInsideTheLibrary) {
  const RecordCase& c = GetParam();
  const std::string path =
      c.path[0] == '/' ? std::string(c.path) : (sandbox.library() / c.path).to_string();
  ChangeOperation op(path, ChangeOperation::project_folder, c.kind, "test");
  // A move also names where it came from. In MovedOutside the old place a/b lies inside the
  // library and the new one outside it, and still neither the items nor the timestamp may change.
  if (c.kind == ChangeOperation::path_changed) op.old_path = (sandbox.library() / "a" / "b").to_string();
  CrashLogRecorder recorder;
  // Sends the notification without any real operation on the disk, so kinds that announce a coming
  // change can be tested alone.
  ImageLibrary::broadcast_entity_operation_notification(op);
  // 100 is the value from SetUp and means that nothing raised it. Announcements and thumbnails
  // leave it there; only completed changes raise it.
  EXPECT_EQ(timestamp(), c.raises ? static_cast<uint64_t>(kNow) : 100u);
  EXPECT_EQ(upload->item_count(), 4u);
  EXPECT_EQ(pairs_of(*upload).substr(0, 3), "a/b");
  // A path outside the library cannot be made relative to its root, and that is reported instead
  // of being passed over in silence.
  EXPECT_EQ(recorder.has_tag("assert get_path_below"), c.asserts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncStateRecords,
    ::testing::Values(RecordCase{"Created", 0, "n", true, false}, RecordCase{"WillMarkDeleted", 1, "a/b", false, false},
                      RecordCase{"MarkedDeleted", 2, "a/b", true, false},
                      RecordCase{"WillDelete", 3, "a/b", false, false},
                      RecordCase{"MetadataChanged", 6, "a/b", true, false},
                      RecordCase{"ContentChanged", 7, "a/b", true, false},
                      RecordCase{"ThumbnailReady", 8, "a/b", false, false},
                      RecordCase{"ThumbnailFailed", 9, "a/b", false, false},
                      RecordCase{"DeletedOutside", 4, "/elsewhere/a/b", false, true},
                      RecordCase{"MovedOutside", 5, "/elsewhere/a/c", false, true}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// Both threads use the same state object, so its own locking has to keep items and lookups
// consistent.
TEST_F(SyncStateListener, ASyncerAndTheListenerChangeOneStateAtOnce) {
  // The syncer's side on a thread of its own, the user's renames on this one.
  std::thread syncer([this] {
    for (int i = 0; i < 300; ++i) {
      // The new items lie below s, away from the folder being renamed, so the final count does not
      // depend on how the threads interleave.
      upload->set_item(item("s/" + std::to_string(i), "", i));
      (void)upload->find_item_by_remote_path(Path("r/a/b"));
      upload->mMaxSyncedItemModificationTimestamp = i;
      // Saves now and then while the other thread moves items, so that writing the file also
      // overlaps with changes.
      if (i % 50 == 0) (void)upload->save();
    }
  });
  for (int i = 0; i < 20; ++i) {
    // Even rounds move a/b to a/q and odd ones move it back, so after 20 rounds the folder has its
    // first name again.
    ChangeOperation op((sandbox.library() / "a" / (i % 2 ? "b" : "q")).to_string(), ChangeOperation::project_folder,
                       ChangeOperation::path_changed, "test");
    op.old_path = (sandbox.library() / "a" / (i % 2 ? "q" : "b")).to_string();
    ImageLibrary::broadcast_entity_operation_notification(op);
  }
  // Joined before the checks, as the thread may still be adding items until then.
  syncer.join();
  // The 4 items of SetUp and the 300 added ones: a lost or doubled item would change the sum.
  EXPECT_EQ(upload->item_count(), 304u);
  EXPECT_TRUE(upload->find_item_by_path(Path("a/b/x")));
}

}  // namespace SyncStateDatabaseTest
