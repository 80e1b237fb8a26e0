// The actions without a transfer over a real library and a real file-system
// storage: recording an unchanged pair, a local delete that can be undone,
// and a server delete that never leaves a half entry under its real name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "base/core/VNError_InternalError.h"
#include "base/files/FileIO.h"
#include "base/files/SysCalls.h"
#include "base/locks/VNLock.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/TwoWayActionFixture.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/support/SyncTreeBuilder.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/twoway/SyncActionPool.h"
#include "cloud/twoway/VNError_Cloud_DeletionAwaitsMove.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/prefs/CompanyAccessSnapshot.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "support/CrashLogRecorder.h"

namespace TwoWaySyncActionDeletesTest {

namespace fs = std::filesystem;

// The three paths get the same text, so the record says the entry stood at one place in the
// library and on the server. No id is set; a test that needs one sets it afterwards.
SyncStateItem state_item(const std::string& path, int64_t mod_time) {
  SyncStateItem i;
  i.path = Path(path);
  i.local_path = i.path;
  i.remote_path = i.path;
  i.mod_time = mod_time;
  return i;
}

// Keeps the order in which get_items() yields the items. A test that expects several paths has to
// sort them first, or compare with a list taken from the same state by this function.
std::vector<std::string> state_paths(const SyncStateDatabase& state) {
  std::vector<std::string> paths;
  for (const SyncStateItem& i : state.get_items()) paths.push_back(i.path.to_string());
  return paths;
}

// Sorted because a directory iterator promises no order. It lists one level only, and it throws if
// the directory does not exist.
std::vector<std::string> names_in(const Path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.to_string())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Adds nothing to the fixture. It gives the plain tests a suite name of their own, since the tests
// with parameters below need classes that also carry the parameter interface.
class DeletesTest : public TwoWayActionFixture {};

// Only "a" stands on both sides, so only "a" may have a record in the end; "only-local" has no
// server half to pair with. As "a" is recorded beforehand, the single path left also shows that
// its item was replaced and not added twice.
TEST_F(DeletesTest, NopRecordsOnlyPairsAndOverwritesTheirItem) {
  local.bundle("a", "ia", 100).bundle("only-local", "il", 5);
  remote.bundle("a", "ia", 100);
  state->set_item(state_item("a", 100));
  plan();
  record_of("a").do_nop();
  record_of("only-local").do_nop();
  EXPECT_EQ(state_paths(*state), std::vector<std::string>{"a"});
  std::optional<SyncStateItem> item = state->find_item_by_path(Path("a"));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->mod_time, 100);
  EXPECT_GT(item->last_sync, 0);
  EXPECT_TRUE(record_of("a").mErrors.empty());
}

// The storage id is taken away after plan(), so it is the actions alone that run without one. Each
// must end with exactly one internal error and leave an assert report under its own tag.
TEST_F(DeletesTest, WithoutASyncKeyNothingChanges) {
  local.folder("F", "f", 10);
  plan();
  counting->storage_id.reset();
  // Has to live across the whole loop, as the tags of both methods are looked up after it.
  CrashLogRecorder reports;
  struct Case {
    std::string name;
    std::function<void(TwoWaySyncAction&)> run;
  };
  const Case cases[] = {{"nop", [](TwoWaySyncAction& a) { a.do_nop(); }},
                        {"delete local", [&](TwoWaySyncAction& a) { a.do_delete_local(pool); }}};
  for (const Case& c : cases) {
    // A fresh action for each case, so that the errors of one are not counted in the next. The
    // same entity stands in for both sides, which makes it a pair, and no state database is handed
    // in.
    TwoWaySyncAction action(local.at("F"), local.at("F"), nullptr);
    c.run(action);
    ASSERT_EQ(action.mErrors.size(), 1u) << c.name;
    EXPECT_TRUE(dynamic_cast<const VNError_InternalError*>(action.mErrors[0].get())) << c.name;
  }
  EXPECT_TRUE(reports.has_tag("assert TwoWaySyncAction::do_nop"));
  EXPECT_TRUE(reports.has_tag("assert TwoWaySyncAction::do_delete_local"));
  // A local delete without local entity appends its own error.
  counting->storage_id = "test-storage";
  // With the storage id back, the one error expected here comes from the null local entity.
  // mAction is set by hand because no plan made this action.
  TwoWaySyncAction orphan(nullptr, local.at("F"), nullptr);
  orphan.mAction = SyncAction::DELETE_LOCAL;
  orphan.do_delete_local(pool);
  ASSERT_EQ(orphan.mErrors.size(), 1u);
}

// A library folder Site holding one photo, in the library tree and in the
// state beside the records of more, planned; the photo.
std::shared_ptr<DataBundle> plan_site_with_a_photo(TwoWayActionFixture& f, SyncLibrary& library,
                                                   const std::vector<std::string>& more, std::string& bundle_path) {
  // Comes after the caller has built its library and before the first set_item, so the records
  // below go into the state that the plan reads.
  f.refresh_state();
  std::shared_ptr<DataBundle> bundle = library.import_photo(library.make_folder("Site", "Site"), "Bridge");
  // The place of the photo is read back from the library and not assumed. The caller gets it
  // relative to the root, the form that the trees and the state use.
  bundle_path = bundle->get_path().get_path_below(library.root(), "test").to_string();
  // Site enters the library tree and the state, both with time 10, but not the server tree.
  // Recorded, not edited since and gone from the server is what makes the plan choose
  // DELETE_LOCAL, which the callers assert.
  f.local.folder("Site", "s", 10).bundle(bundle_path, "b", 10);
  f.state->set_item(state_item("Site", 10));
  f.state->set_item(state_item(bundle_path, 10));
  for (const std::string& path : more) f.state->set_item(state_item(path, 10));
  f.plan();
  return bundle;
}

// Only the action of the folder is run. It has to deal with the photo too: the photo's own action
// is marked as skipped and its record goes with that of Site, while the unrelated record "Other"
// stays.
TEST_F(DeletesTest, ALocalDeleteGoesToTheDeletedEntriesAndComesBack) {
  SyncLibrary library;
  std::string bundle_path;
  std::shared_ptr<DataBundle> bundle = plan_site_with_a_photo(*this, library, {"Other"}, bundle_path);
  TwoWaySyncAction& folder = record_of("Site");
  ASSERT_EQ(folder.mAction, SyncAction::DELETE_LOCAL);
  // One list is shared by all actions, and all of them lock before the first one runs. The list
  // holds weak references, so it keeps no lock alive by itself; the action does that through
  // mLock, which must be empty once the delete is done.
  std::vector<std::weak_ptr<VNLock>> held;
  for (TwoWaySyncAction& a : pool.get_actions()) ASSERT_EQ(a.lock_local(held, pool), nullptr);
  ASSERT_TRUE(folder.mLock && folder.mLock->is_held());

  folder.do_delete_local(pool);
  ASSERT_TRUE(folder.mErrors.empty()) << folder.mErrors[0]->get_full_message();
  EXPECT_FALSE(folder.mLock);
  EXPECT_TRUE(record_of(bundle_path).mSkip);
  EXPECT_EQ(state_paths(*state), std::vector<std::string>{"Other"});
  // Still on disk, marked deleted: the user can restore it.
  ASSERT_TRUE(fs::exists(bundle->get_path().to_string()));
  // The mark is read from the entity that the library opens, not from the sync tree. A deletion
  // timestamp of 0 means not deleted, so it must be non-zero here and 0 again after the undelete.
  VNResult<std::shared_ptr<DataEntity>> entity = DataEntity::open_entity((library.root() / "Site").to_string(), 0);
  ASSERT_TRUE(entity.ok());
  EXPECT_NE(entity.value()->get_deletion_timestamp(), 0);
  VNResult<bool> restored = undelete_entity(entity.value());
  ASSERT_TRUE(restored.ok());
  EXPECT_TRUE(restored.value());
  EXPECT_EQ(entity.value()->get_deletion_timestamp(), 0);
}

// A photo in the folder that the server holds at another place, whose move
// out of the folder failed while the run went (its new place could not be
// pulled), or was left out by then, keeps the folder and itself.
class MoveNotMadeTest : public TwoWayActionFixture, public ::testing::WithParamInterface<bool> {};

// The photo's id "b" is found on the server below Work/Moved, so its action pairs the place in
// Site with Work/Moved/Bridge. Deleting Site now would take the photo along before it reached its
// new place.
TEST_P(MoveNotMadeTest, ALocalDeleteWaitsForAPhotoWhoseMoveOutWasNotMade) {
  const bool failed = GetParam();
  SyncLibrary library;
  std::string bundle_path;
  remote.folder("Work", "w", 10).folder("Work/Moved", "m", 10).bundle("Work/Moved/Bridge", "b", 10);
  plan_site_with_a_photo(*this, library, {"Work", "Work/Moved"}, bundle_path);
  TwoWaySyncAction& folder = record_of("Site");
  ASSERT_EQ(folder.mAction, SyncAction::DELETE_LOCAL);
  TwoWaySyncAction& photo = record_of(bundle_path);
  ASSERT_TRUE(photo.mRemote);
  ASSERT_EQ(photo.mRemote->mPath.to_string(), "Work/Moved/Bridge");
  // The photo's action is never run; its outcome is set by hand. The parameter true gives it an
  // error, false marks it as skipped, and the folder's delete must treat both as a move that was
  // not made.
  if (failed) photo.mErrors.push_back(std::make_shared<VNError_InternalError>("no new place"));
  else photo.mSkip = true;
  // Taken directly before the delete and in the state's own order, so the comparison at the end
  // shows that no record was removed or added.
  const std::vector<std::string> recorded = state_paths(*state);

  folder.do_delete_local(pool);
  ASSERT_EQ(folder.mErrors.size(), 1u);
  const auto* waits = dynamic_cast<const VNError_Cloud_DeletionAwaitsMove*>(folder.mErrors[0].get());
  ASSERT_TRUE(waits) << folder.mErrors[0]->get_full_message();
  // The expected text is built by the error class itself. This checks which folder and which
  // server place are named without repeating the wording here.
  EXPECT_EQ(waits->get_message(), VNError_Cloud_DeletionAwaitsMove("Site", "Work/Moved/Bridge", true).get_message());
  VNResult<std::shared_ptr<DataEntity>> entity = DataEntity::open_entity((library.root() / "Site").to_string(), 0);
  ASSERT_TRUE(entity.ok());
  EXPECT_EQ(entity.value()->get_deletion_timestamp(), 0);
  EXPECT_EQ(state_paths(*state), recorded);
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveNotMadeTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The text becomes part of the test's name, so it must differ between
                           // the parameters and be made of letters, digits or underscores.
                           return std::string(info.param ? "failed" : "left_out");
                         });

// A record below the deleted folder stays only where the library place is
// surely empty (the library moved the entry out before a run followed it);
// a place the file system cannot check goes with the folder, as before.
struct MovedOutCase {
  const char* name;
  int stat_errno;  // 0: the real call
  // In sorted order, because the test sorts the paths of the state before it compares.
  std::vector<std::string> state_after;
};

// GoogleTest finds this function through the namespace of its argument and uses it to print the
// parameter. Without it a failure would show the bytes of the struct.
void PrintTo(const MovedOutCase& c, std::ostream* os) { *os << c.name; }

class MovedOutRecordsTest : public TwoWayActionFixture, public ::testing::WithParamInterface<MovedOutCase> {};

// "Site/Moved" and "Other" are records without an entry in the trees. Nothing was made at
// Site/Moved, so with the real stat its record outlives the delete of Site. With EIO the emptiness
// is not proved and the record goes. "Other" lies outside Site and stays in both cases.
TEST_P(MovedOutRecordsTest, ALocalDeleteKeepsOnlyThoseWhosePlaceIsSurelyEmpty) {
  const MovedOutCase& c = GetParam();
  SyncLibrary library;
  std::string bundle_path;
  plan_site_with_a_photo(*this, library, {"Site/Moved", "Other"}, bundle_path);
  // Starts as a copy of the real calls, so that only stat is replaced.
  SysCalls calls = SysCalls::real();
  const std::string unchecked = (library.root() / "Site" / "Moved").to_string();
  // Refers to c and to the path above, so both must outlive the scope object that installs the
  // calls.
  calls.stat = [&](const char* path, struct stat* out) {
    // Fails for this one path only; other paths reach the real stat. errno is set before -1 is
    // returned because that is where a caller of stat reads the cause. EIO says the check failed,
    // whereas ENOENT would say that nothing is there.
    if (c.stat_errno != 0 && unchecked == path) {
      errno = c.stat_errno;
      return -1;
    }
    return ::stat(path, out);
  };
  // Installed after the planning, so the plan worked with the real calls and only the delete meets
  // the failing one.
  SysCalls::Scoped scoped(calls);
  TwoWaySyncAction& folder = record_of("Site");
  ASSERT_EQ(folder.mAction, SyncAction::DELETE_LOCAL);
  folder.do_delete_local(pool);
  ASSERT_TRUE(folder.mErrors.empty()) << folder.mErrors[0]->get_full_message();
  std::vector<std::string> after = state_paths(*state);
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, c.state_after);
}

INSTANTIATE_TEST_SUITE_P(Places, MovedOutRecordsTest,
                         ::testing::Values(MovedOutCase{"empty", 0, {"Other", "Site/Moved"}},
                                           MovedOutCase{"unchecked", EIO, {"Other"}}),
                         [](const ::testing::TestParamInfo<MovedOutCase>& info) { return std::string(info.param.name); });

// Gone is in the library tree and in the state but was never made on disk, so the delete finds
// nothing to mark. It reports one error and leaves the record, and the next run still knows the
// entry.
TEST_F(DeletesTest, ALocalDeleteOfAMissingEntryKeepsTheState) {
  SyncLibrary library;
  refresh_state();
  local.folder("Gone", "g", 10);
  state->set_item(state_item("Gone", 10));
  plan();
  TwoWaySyncAction& folder = record_of("Gone");
  folder.do_delete_local(pool);
  EXPECT_EQ(folder.mErrors.size(), 1u);
  EXPECT_EQ(state_paths(*state), std::vector<std::string>{"Gone"});
}

// The delete first renames F to a name that begins with "incomplete.upload-F-" and then deletes
// that directory. A failing rename therefore leaves F whole, and a failing delete leaves only the
// renamed directory, never a partly emptied F.
TEST_F(DeletesTest, AServerDeleteRenamesFirstAndLeavesNoHalfEntry) {
  struct Case {
    std::string name;
    // The number of the rename or delete call that fails; 0 lets them all pass.
    int fail_rename, fail_delete;
    bool errors;
    std::vector<std::string> server_after;  // names in the data directory ("incomplete" for the renamed one)
    // Whether the record of F/B and the entry F in the server tree are still there afterwards. A
    // failed delete already makes this false, as the rename before it took F off its name.
    bool state_and_tree_kept;
    // The library moved the folder F/Moved out into Other before it deleted
    // F, and the server's move of it was not made.
    bool moved_out_inside = false;
    // The library moved the photo F/Out out into Other, and its action is
    // held back (its push waits for what the server cannot read): its
    // record stays, at its place here, else the next run would take it for
    // new.
    bool held_out = false;
  };
  // In "delete cut after the rename" the rename passes and delete call 1 fails. The action has an
  // error, the server holds Other and the renamed directory, and the records and the tree entry of
  // F are gone although the delete did not finish.
  const Case cases[] = {
      {"deleted", 0, 0, false, {"Other"}, false},
      {"rename fails", 1, 0, true, {"F", "Other"}, true},
      {"delete cut after the rename", 0, 1, true, {"Other", "incomplete"}, false},
      {"a folder moved out of it, its move on the server not made", 0, 0, true, {"F", "Other"}, true, true},
      {"deleted, a photo moved out of it held back", 0, 0, false, {"Other"}, false, false, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(sandbox.server().to_string());
    fs::create_directories((sandbox.server() / "F" / "B").to_string());
    fs::create_directories((sandbox.server() / "Other").to_string());
    // Gives F/B a real file, so that the delete has content to remove and not just empty
    // directories.
    ASSERT_TRUE(write_with_backup(sandbox.server() / "F" / "B" / "annotation.vnm", {1}).ok());
    SyncTreeBuilder l, r;
    // F and F/B are on the server and in the state with the same time 10, but not in the library,
    // hence DELETE_REMOTE. Other is on both sides and must come through each case.
    r.folder("F", "f", 10).bundle("F/B", "b", 10).folder("Other", "o", 10);
    l.folder("Other", "o", 10);
    state->set_item(state_item("F", 10));
    state->set_item(state_item("F/B", 10));
    if (c.moved_out_inside) {
      // The id "m" shared with Other/Moved shows the two to be one folder at two places.
      r.folder("F/Moved", "m", 10);
      l.folder("Other/Moved", "m", 10);
      state->set_item(state_item("F/Moved", 10));
    }
    if (c.held_out) {
      // The server tree does not get this photo. Only the id "out" in the record ties F/Out to
      // Other/Out, which is why the id is set by hand below.
      l.bundle("Other/Out", "out", 10);
      SyncStateItem out = state_item("F/Out", 10);
      out.id = "out";
      state->set_item(out);
    }
    SyncActionPool p;
    TwoWaySyncerOptions options;
    p.create_actions(l.tree(), r.tree(), state, options, CompanyAccessSnapshot());
    TwoWaySyncAction* folder = nullptr;
    TwoWaySyncAction* inner = nullptr;
    for (TwoWaySyncAction& a : p.get_actions()) {
      if (a.mRemote && a.mRemote->mPath == Path("F")) folder = &a;
      if (a.mRemote && a.mRemote->mPath == Path("F/B")) inner = &a;
      // Put in place before the delete of F runs, because that delete decides what becomes of the
      // record of F/Out.
      if (c.held_out && a.mLocal && a.mLocal->mPath == Path("Other/Out")) {
        a.mSkip = true;
        a.mErrors.push_back(std::make_shared<VNError_InternalError>("held back"));
      }
    }
    ASSERT_TRUE(folder && inner) << c.name;
    ASSERT_EQ(folder->mAction, SyncAction::DELETE_REMOTE) << c.name;
    counting->renamed_folders.clear();
    counting->deleted_folders.clear();
    counting->fail_rename_folder_at = c.fail_rename;
    counting->fail_delete_folder_at = c.fail_delete;
    folder->do_delete_remote(p, r.tree());
    EXPECT_EQ(!folder->mErrors.empty(), c.errors) << c.name;
    // The inner action is skipped even if the rename fails. It stays unskipped only where the
    // delete is refused because of the folder moved out.
    EXPECT_EQ(inner->mSkip, !c.moved_out_inside) << c.name;
    if (c.moved_out_inside) {
      ASSERT_EQ(folder->mErrors.size(), 1u);
      EXPECT_EQ(folder->mErrors[0]->get_message(),
                "'F' is no longer where it was in the library, but a folder in it now stands in the library at "
                "'Other/Moved', which is not synced; 'F' is kept until the folder can be moved there.");
    }
    std::vector<std::string> after;
    // The prefix has 20 characters, so a length of 28 leaves 8 for the part that varies. A name of
    // any other length is kept as it is and fails the comparison.
    for (const std::string& name : names_in(sandbox.server()))
      after.push_back(name.rfind("incomplete.upload-F-", 0) == 0 && name.size() == 28 ? "incomplete" : name);
    // Sorted again, since replacing a name can change its place in the order.
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, c.server_after) << c.name;
    EXPECT_EQ(static_cast<bool>(state->find_item_by_remote_path(Path("F/B"))), c.state_and_tree_kept) << c.name;
    if (c.held_out) {
      // At the entry's place, where the next run looks: F's record went with F.
      const std::optional<SyncStateItem> out = state->find_item_by_remote_path(Path("F/Out"));
      // The search goes by the server's path, which is still F/Out, while the path of the record
      // has moved on to Other/Out.
      ASSERT_TRUE(out) << c.name;
      EXPECT_EQ(out->path, Path("Other/Out")) << c.name;
    }
    EXPECT_EQ(static_cast<bool>(r.tree().find_entry(Path("F"))), c.state_and_tree_kept) << c.name;
    // The open list names what still has to be removed from the server: one entry after a cut
    // delete, none after a finished or a refused one.
    const std::vector<std::string> listed = IncompleteServerFiles::entries_of_open_list();
    EXPECT_EQ(listed.size(), c.fail_delete ? 1u : 0u) << c.name;
    if (c.fail_delete) {
      // The next clean-up removes the leftover.
      counting->fail_delete_folder_at = 0;
      // The clean-up goes through the same storage, so the failure had to be switched off first. A
      // null result means that there was no error.
      EXPECT_EQ(IncompleteServerFiles::delete_all_from_server(), nullptr);
      EXPECT_EQ(names_in(sandbox.server()), std::vector<std::string>{"Other"}) << c.name;
    }
    counting->fail_rename_folder_at = 0;
    counting->fail_delete_folder_at = 0;
  }
}

}  // namespace TwoWaySyncActionDeletesTest
