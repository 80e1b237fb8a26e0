// Pulling server entries into a real library: a new entry built where the
// library never looks and moved into place whole, an update whose downloads
// all arrive before any file is replaced, a rename on the server followed
// through the library's own entity, and pulls that must not write at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/files/FileIO.h"
#include "base/locks/ChangeOperation.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNError_CannotLockPath.h"
#include "base/locks/VNLock.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/support/SyncTreeBuilder.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/synctree/SyncOwnedNames.h"
#include "cloud/synctree/VNError_Cloud_FolderTreeTooDeep.h"
#include "cloud/twoway/SyncActionPool.h"
#include "cloud/twoway/VNError_Cloud_CannotDownloadFolder.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/prefs/CompanyAccessSnapshot.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "base/core/VNError_InternalError.h"
#include "library/storage/DataEntity.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/TestImageLibrary.h"
#include "support/FsScratch.h"

namespace TwoWaySyncActionPullTest {

namespace fs = std::filesystem;

// Pairs a real library with a server directory, reached through a storage that counts calls and
// can fail a chosen one. A test describes both sides as trees, lets a pool plan the actions, takes
// the locks, executes, and then looks at the disk, the state and the change records heard. After
// SetUp the library's bundle holds old.wav and its server copy holds note.wav instead, so the two
// versions can be told apart by their files.
class PullTest : public ::testing::Test {
 public:
  void SetUp() override {
    counting->inner = sandbox.storage();
    counting->storage_id = "test-storage";
    // Has to come before the next step, which asks for the hash of the active sync state and so
    // needs the storage, with its id, to be the current one.
    set_current_remote_storage(counting);
    state = SyncStateDatabase::get_sync_state(*SyncStateDatabase::get_currently_active_sync_state_hash(),
                                              SyncModule::TwoWay);
    // The listener writes into this fixture, so the subscription is held as a member next to the
    // list that it fills.
    subscription = TestImageLibrary::install().entity_operation_listeners.subscribe(
        [this](ChangeOperation op) { records.push_back(op); });
    // A real bundle on the server, copied from one the library made.
    std::shared_ptr<ProjectFolder> site = library.make_folder("Site", "Site");
    bundle = library.import_photo(site, "Bridge");
    library.add_audio_note(bundle, "old.wav");
    server_bundle = sandbox.server() / "Bridge";
    fs::copy(bundle->get_path().to_string(), server_bundle.to_string(), fs::copy_options::recursive);
    fs::remove((server_bundle / "old.wav").to_string());
    write_text_file(server_bundle / "note.wav", "a new note");
    // Making the folder, the photo and the note may have been heard too. The list is emptied so
    // that a test sees only what its pull announces.
    records.clear();
  }
  // Puts the plain storage back, so that the counting one, which may still be set to fail a call,
  // does not stay current after the test.
  void TearDown() override { set_current_remote_storage(sandbox.storage()); }
  Path root() const { return library.root(); }
  // "kind:operation:path relative to the root" of every record heard.
  std::vector<std::string> heard() const {
    // A record with an old path, as a move has, gets that path appended after "<". A bundle moved
    // to Site/Renamed thus reads "1:5:Site/Renamed<" followed by its old place.
    std::vector<std::string> out;
    for (const ChangeOperation& op : records)
      out.push_back(std::to_string(op.entity_kind) + ":" + std::to_string(op.operation) + ":" +
                    Path(op.path).get_path_below(root(), "test").to_string() +
                    (op.old_path.empty() ? "" : "<" + Path(op.old_path).get_path_below(root(), "test").to_string()));
    return out;
  }
  // A pool with one record pairing local (may be empty) with the server
  // bundle at remote_path.
  TwoWaySyncAction& plan_pull(SyncTreeBuilder& local, SyncTreeBuilder& remote, SyncActionPool& pool,
                              const std::string& local_path, const std::string& remote_path, int64_t remote_time) {
    // With an empty local_path there is neither a library entry nor a record, so the bundle is new
    // to the library. Otherwise the bundles share the id "b" and their parents the id "site", and
    // a remote_path that differs from local_path reads as a move on the server.
    if (!local_path.empty()) {
      local.folder(Path(local_path).get_parent().to_string(), "site", 10).bundle(local_path, "b", 10);
      // The files are listed from the disk, so the tree names exactly what the bundle holds at
      // this moment. A test must change the files before it calls this method.
      list_files_into(*local.at(local_path), bundle->get_path());
    }
    if (Path(remote_path).get_parent().to_string() != "") remote.folder(Path(remote_path).get_parent().to_string(), "site", 10);
    remote.bundle(remote_path, "b", remote_time);
    list_files_into(*remote.at(remote_path), sandbox.server() / remote_path);
    if (!local_path.empty()) {
      // The recorded time 10 equals the time of the library's entry, so the library counts as
      // unchanged. A remote_time above 10 makes the server the changed side.
      SyncStateItem i;
      i.path = Path(local_path);
      i.local_path = i.path;
      i.remote_path = Path(remote_path);
      i.mod_time = 10;
      state->set_item(i);
      // Copied for its time; the three paths are then replaced by those of the parents. A bundle
      // directly in the root has an empty parent path, and no record is written for that.
      SyncStateItem f = i;
      f.path = f.local_path = Path(local_path).get_parent();
      f.remote_path = Path(remote_path).get_parent();
      if (!f.path.empty()) state->set_item(f);
    }
    pool.create_actions(local.tree(), remote.tree(), state, TwoWaySyncerOptions(), CompanyAccessSnapshot());
    // The reference returned points into the pool, so the pool has to outlive its use. The search
    // goes by the server path, which is set whether or not there is a library entry.
    for (TwoWaySyncAction& a : pool.get_actions())
      if (a.mRemote && a.mRemote->mPath == Path(remote_path)) return a;
    // Reached when the plan made no action for the path. The failure is noted here, and the first
    // action is returned only because the method must return a reference.
    ADD_FAILURE() << remote_path;
    return pool.get_actions()[0];
  }

  // Members are destroyed in reverse order, so the sandbox and the library outlive the state, the
  // trees and the pool declared after them.
  SyncSandbox sandbox;
  SyncLibrary library;
  std::shared_ptr<CountingFakeStorage> counting = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
  std::shared_ptr<SyncStateDatabase> state;
  std::shared_ptr<std::function<void(ChangeOperation)>> subscription;
  std::vector<ChangeOperation> records;
  std::shared_ptr<DataBundle> bundle;
  Path server_bundle;
  SyncTreeBuilder local, remote;
  SyncActionPool pool;
};

// A new bundle is put together in the staging place and then moved to its name. Each case
// therefore compares the whole library tree: equal to before after a failure, and holding exactly
// the server's files after a success.
TEST_F(PullTest, ANewBundleAppearsWholeOrNotAtAll) {
  struct Case {
    std::string name;
    // The number of the download that fails, counted from 1; 0 for none. The bundle takes three
    // downloads, so 1, 2 and 3 cut the pull at its start, its middle and its end.
    int fail_download_at;
    bool name_taken;
    bool editor_lock;
    // The server entity already carries the bytes of the annotation. What lands must be the same
    // as when the annotation is downloaded.
    bool cached_annotation;
    std::string want;  // the library folder it lands in; empty: nothing lands
    bool other_staged = false;  // another entry is in the staging place
    bool annotation_unnamed = false;  // the server entity names no annotation
  };
  const Case cases[] = {
      {"pulled", 0, false, false, false, "Bridge"},
      {"cached annotation", 0, false, false, true, "Bridge"},
      {"name taken", 0, true, false, false, "Bridge-2"},
      {"first download fails", 1, false, false, false, ""},
      {"second download fails", 2, false, false, false, ""},
      {"last download fails", 3, false, false, false, ""},
      {"editor holds the place", 0, false, true, false, ""},
      {"another entry staged", 0, false, false, false, "Bridge", true},
      {"another entry staged, download fails", 2, false, false, false, "", true},
      // It would be a directory the library never lists.
      {"annotation not named", 0, false, false, false, "", false, true},
  };
  // Taken once for all cases, as no case changes the server's bundle. It is the list that a landed
  // bundle has to match.
  const std::vector<std::string> server_files = walk_tree(server_bundle, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all((root() / "Bridge").to_string());
    fs::remove_all((root() / "Bridge-2").to_string());
    if (c.name_taken) fs::create_directories((root() / "Bridge").to_string());
    // Emptied before each case, so that the check after the pull sees only what this case put
    // there or left there.
    const Path staging_root = root() / SyncOwnedNames::kIncomingStagingName;
    fs::remove_all(staging_root.to_string());
    if (c.other_staged) {
      fs::create_directories((staging_root / "other").to_string());
      write_text_file(staging_root / "other" / "annotation.vnm", "{}");
    }
    // Taken after the directories of the case are made, so that a taken name or another staged
    // entry counts as part of the unchanged library.
    const std::vector<std::string> before = walk_tree(root(), true);
    SyncTreeBuilder l, r;
    r.bundle("Bridge", "b", 100);
    list_files_into(*r.at("Bridge"), server_bundle);
    // Removes the annotation from the listing only; the file stays in the server's directory. The
    // pull goes by what the entity names, so it must refuse to land the bundle.
    if (c.annotation_unnamed) {
      std::vector<SyncEntityFile>& files = r.at("Bridge")->mFiles;
      files.erase(std::remove_if(files.begin(), files.end(),
                                 [](const SyncEntityFile& f) { return f.mMime == SyncEntity::kAnnotationMime; }),
                  files.end());
    }
    // Fills mContent from the server's own file, so the result can still be compared with the
    // server's files.
    if (c.cached_annotation)
      for (SyncEntityFile& f : r.at("Bridge")->mFiles)
        if (f.mMime == SyncEntity::kAnnotationMime) {
          const std::string text = read_text_file(server_bundle / f.mFilename);
          f.mContent.assign(text.begin(), text.end());
        }
    SyncActionPool p;
    p.create_actions(l.tree(), r.tree(), state, TwoWaySyncerOptions(), CompanyAccessSnapshot());
    // The bundle is the only entry put into the trees, and its action is taken from the end of the
    // list. The assert on PULL_NEW guards that choice.
    TwoWaySyncAction& pull = p.get_actions().back();
    ASSERT_EQ(pull.mAction, SyncAction::PULL_NEW);
    std::shared_ptr<VNLock> editor;
    if (c.editor_lock)
      editor = DataLocker::get_instance().lock(root() / "Bridge", LockMode::Shared, false, "lock:editor");
    // The run's own locks, as it takes them before the first action.
    std::vector<std::weak_ptr<VNLock>> held;
    // With an editor on the place the locks are not taken up front. The pull then meets the
    // foreign lock by itself while it executes, and has to report it as its own error.
    if (!c.editor_lock) {
      for (TwoWaySyncAction& a : p.get_actions()) ASSERT_EQ(a.lock_local(held, p), nullptr);
    }
    // The count starts again here, so that the failing number refers to the downloads of this pull
    // and not to those of earlier cases.
    counting->downloads = 0;
    counting->fail_download_at = c.fail_download_at;
    records.clear();
    pull.execute(p, r.tree());
    counting->fail_download_at = 0;
    // The staging place is left as found whatever happened: gone when it
    // held nothing else.
    if (c.other_staged) {
      EXPECT_TRUE(fs::exists((staging_root / "other" / "annotation.vnm").to_string()));
      // Exactly one entry is left, the "other" made above. The directory that the pull used beside
      // it must be gone, after a success as well as after a failure.
      EXPECT_EQ(std::distance(fs::directory_iterator(staging_root.to_string()), fs::directory_iterator()), 1);
    } else {
      EXPECT_FALSE(fs::exists(staging_root.to_string()));
    }
    std::optional<SyncStateItem> item = state->find_item_by_remote_path(Path("Bridge"));
    if (c.want.empty()) {
      EXPECT_EQ(pull.mErrors.size(), 1u);
      EXPECT_EQ(walk_tree(root(), true), before);
      EXPECT_FALSE(item);
      EXPECT_TRUE(records.empty());
      if (c.editor_lock) {
        EXPECT_TRUE(dynamic_cast<const VNError_CannotLockPath*>(pull.mErrors[0].get()));
      }
    } else {
      EXPECT_TRUE(pull.mErrors.empty()) << pull.mErrors[0]->get_full_message();
      EXPECT_EQ(walk_tree(root() / c.want, true), server_files);
      ASSERT_TRUE(item);
      EXPECT_EQ(item->path, Path(c.want));
      EXPECT_EQ(item->mod_time, 100);
      // One record in all. The files written in the staging place are not announced; the library
      // hears only of the bundle at its final name.
      EXPECT_EQ(heard(), std::vector<std::string>{"1:0:" + c.want});
      EXPECT_FALSE(pull.mLock);
      // The action began without a library entity. It now has one at the place where the bundle
      // landed, which is Bridge-2 when the name Bridge was taken.
      EXPECT_EQ(pull.mLocal->mPath, Path(c.want));
      // The library opens what arrived.
      EXPECT_TRUE(DataEntity::open_entity((root() / c.want).to_string(), 1).ok());
    }
    // The empty path stands for the root, so all records go and the next case meets the bundle as
    // new again.
    state->remove_items_below(Path());
  }
}

// The server's copy is first brought to the same relative path as the library's bundle, so that
// this is a change of content without a move.
TEST_F(PullTest, AnUpdateReplacesFilesOnlyWhenAllArrived) {
  const Path local_bundle = bundle->get_path();
  const std::string local_path = local_bundle.get_path_below(root(), "test").to_string();
  fs::create_directories((sandbox.server() / "Site").to_string());
  fs::rename(server_bundle.to_string(), (sandbox.server() / local_path).to_string());
  const Path server_bundle_now = sandbox.server() / local_path;
  struct Case {
    std::string name;
    // The note is download 1 and the annotation download 2, because the annotation is fetched
    // last. Failing 2 shows that a note which has already arrived is not put into the bundle
    // either.
    int fail_download_at;
    bool ok;
    std::string local_annotation = "annotation.vnm";   // the library bundle's name for it
    std::string server_annotation = "annotation.vnm";  // the server bundle's
  };
  const Case cases[] = {{"note fails", 1, false},
                        {"annotation fails", 2, false},
                        {"pulled", 0, true},
                        {"each side's under another name", 0, true, "Photo.vnm", "Server.vnm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the first three cases the names are equal and the renames change nothing. The case with
    // other names has to be the last one, because the server's file keeps the name Server.vnm
    // afterwards and a further case would look for annotation.vnm.
    fs::rename((local_bundle / "annotation.vnm").to_string(), (local_bundle / c.local_annotation).to_string());
    fs::rename((server_bundle_now / "annotation.vnm").to_string(), (server_bundle_now / c.server_annotation).to_string());
    const std::vector<std::string> before = walk_tree(local_bundle, true);
    SyncTreeBuilder l, r;
    SyncActionPool p;
    // Writes the record with time 10 anew for each case. Without that the last case would start
    // from the 100 that the case before it recorded, and the server's 100 would be no change.
    TwoWaySyncAction& pull = plan_pull(l, r, p, local_path, local_path, 100);
    ASSERT_EQ(pull.mAction, SyncAction::PULL_UPDATE);
    std::vector<std::weak_ptr<VNLock>> held;
    for (TwoWaySyncAction& a : p.get_actions()) ASSERT_EQ(a.lock_local(held, p), nullptr);
    counting->fail_download_at = c.fail_download_at;
    counting->downloads = 0;
    counting->downloaded.clear();
    counting->downloaded_to.clear();
    records.clear();
    pull.execute(p, r.tree());
    counting->fail_download_at = 0;
    // Every download lands in a hidden place of the bundle, the annotation last.
    for (const Path& to : counting->downloaded_to) {
      // The layout is bundle, then a directory with a temporary name, then the file. A name of
      // this kind marks files on their way, and after a successful pull none may be left.
      EXPECT_TRUE(is_save_temporary_name(to.get_parent().get_last_part())) << to;
      EXPECT_EQ(to.get_parent().get_parent(), local_bundle) << to;
    }
    ASSERT_FALSE(counting->downloaded.empty());
    // Only the ending is compared, as the annotation may have another name on the server.
    const std::string last = counting->downloaded.back().get_last_part();
    if (c.ok) {
      EXPECT_EQ(last.substr(last.size() - 4), ".vnm");
    }
    std::optional<SyncStateItem> item = state->find_item_by_path(Path(local_path));
    if (!c.ok) {
      EXPECT_EQ(pull.mErrors.size(), 1u);
      // The old entry, whole: the obsolete note kept, nothing half arrived.
      EXPECT_EQ(walk_tree(local_bundle, true), before);
      // The record keeps the old time, so the next run sees the server's version as newer and
      // plans the update again.
      EXPECT_EQ(item->mod_time, 10);
      EXPECT_TRUE(records.empty());
    } else {
      EXPECT_TRUE(pull.mErrors.empty()) << pull.mErrors[0]->get_full_message();
      EXPECT_EQ(read_text_file(local_bundle / "note.wav"), "a new note");
      // The server's bundle has no old.wav, so an update also has to remove what is no longer
      // there.
      EXPECT_FALSE(fs::exists((local_bundle / "old.wav").to_string()));
      // One annotation, under the name every device writes.
      std::vector<std::string> annotations;
      for (const auto& e : fs::directory_iterator(local_bundle.to_string()))
        if (e.path().extension() == ".vnm") annotations.push_back(e.path().filename().string());
      EXPECT_EQ(annotations, std::vector<std::string>{"annotation.vnm"});
      // Compared inside EXPECT_TRUE, so that a failure does not print the content of both files.
      EXPECT_TRUE(read_text_file(local_bundle / "annotation.vnm") == read_text_file(server_bundle_now / c.server_annotation));
      for (const std::string& f : walk_tree(local_bundle, true)) EXPECT_FALSE(is_save_temporary_name(f)) << f;
      EXPECT_EQ(item->mod_time, 100);
      EXPECT_EQ(heard(), std::vector<std::string>{"1:7:" + local_path});
    }
  }
}

// The entry has the id "b" on both sides, in the library at its old place and on the server at
// Site/Renamed. One update action does both steps: it moves the library's bundle and then pulls
// its files.
TEST_F(PullTest, AServerRenameMovesTheLibraryEntityItself) {
  const Path local_bundle = bundle->get_path();
  const std::string local_path = local_bundle.get_path_below(root(), "test").to_string();
  fs::create_directories((sandbox.server() / "Site").to_string());
  fs::rename(server_bundle.to_string(), (sandbox.server() / "Site" / "Renamed").to_string());
  TwoWaySyncAction& pull = plan_pull(local, remote, pool, local_path, "Site/Renamed", 100);
  ASSERT_EQ(pull.mAction, SyncAction::PULL_UPDATE);
  std::vector<std::weak_ptr<VNLock>> held;
  for (TwoWaySyncAction& a : pool.get_actions()) ASSERT_EQ(a.lock_local(held, pool), nullptr);
  pull.execute(pool, remote.tree());
  ASSERT_TRUE(pull.mErrors.empty()) << pull.mErrors[0]->get_full_message();
  // The cached entity followed the move, and the library heard of it.
  EXPECT_EQ(bundle->get_path(), root() / "Site" / "Renamed");
  EXPECT_FALSE(fs::exists(local_bundle.to_string()));
  // The move is heard first, with the old place behind it. The update comes second and already
  // uses the new path; in the other order a listener would be sent to a place that does not exist
  // yet.
  EXPECT_EQ(heard(), (std::vector<std::string>{"1:5:Site/Renamed<" + local_path, "1:7:Site/Renamed"}));
  EXPECT_FALSE(state->find_item_by_path(Path(local_path)));
  EXPECT_EQ(state->find_item_by_path(Path("Site/Renamed"))->remote_path, Path("Site/Renamed"));
  // The pool's way from a server path to a library path has to follow the move as well, since it
  // is asked by that path during the run.
  EXPECT_EQ(pool.get_local_path(Path("Site/Renamed")), Path("Site/Renamed"));
}

// The library's folder follows the server's rename while the deletion of a
// photo in it waits on a server folder that cannot be listed: the photo's
// record moves with the folder, so the next run holds the deletion back
// again instead of pushing the photo as new beside the one the server hides.
TEST_F(PullTest, AServerFolderRenameKeepsTheRecordOfAPhotoWhoseDeletionWaits) {
  const std::string local_path = bundle->get_path().get_path_below(root(), "test").to_string();
  ASSERT_EQ(Path(local_path).get_parent(), Path("Site"));
  std::shared_ptr<ProjectFolder> site = std::dynamic_pointer_cast<ProjectFolder>(
      DataEntity::open_entity((root() / "Site").to_string(), SyncEntity::kTypeFolder).value());
  ASSERT_TRUE(site);
  fs::create_directories((sandbox.server() / "Renamed").to_string());
  fs::create_directories((sandbox.server() / "Dark").to_string());
  // The server's folder gets a copy of the description of Site, so the id in the file is the one
  // that both trees use below.
  fs::copy_file(site->get_ifd_path().to_string(), (sandbox.server() / "Renamed" / "project.ifd").to_string());
  const std::string id = site->get_ifd()->id;
  local.folder("Site", id, 10).bundle(local_path, "b", 10);
  list_files_into(*local.at(local_path), bundle->get_path());
  // Renamed has the id of Site, so the plan takes it for the same folder. The photo is listed
  // nowhere on the server, but Dark could not be listed and might hold it, so its absence does not
  // prove a deletion.
  remote.folder("Renamed", id, 20).folder("Dark");
  remote.at("Dark")->mListError = std::make_shared<VNError_Cloud_CannotListFolderContent>("Dark");
  // Both entries are recorded at one place on both sides with the library's time 10. Only the
  // server's name and time, 20, differ from that.
  for (const std::string& p : {std::string("Site"), local_path}) {
    SyncStateItem i;
    i.path = i.local_path = i.remote_path = Path(p);
    i.mod_time = 10;
    state->set_item(i);
  }
  pool.set_run_time(1000);
  pool.create_actions(local.tree(), remote.tree(), state, TwoWaySyncerOptions(), CompanyAccessSnapshot());
  std::vector<std::weak_ptr<VNLock>> held;
  for (TwoWaySyncAction& a : pool.get_actions()) ASSERT_EQ(a.lock_local(held, pool), nullptr);
  // All locks are held by now. Actions that the plan or an earlier action marked as skipped are
  // passed over, which is how the waiting deletion of the photo stays undone.
  for (TwoWaySyncAction& a : pool.get_actions())
    if (!a.mSkip) a.execute(pool, remote.tree());
  ASSERT_TRUE(fs::exists((root() / "Renamed" / Path(local_path).get_last_part()).to_string()));
  const Path moved = Path("Renamed") / Path(local_path).get_last_part();
  const std::optional<SyncStateItem> item = state->find_item_by_path(moved);
  ASSERT_TRUE(item);
  // The two paths now differ: the record follows the photo into Renamed on the library's side,
  // while remote_path keeps the last place known on the server.
  EXPECT_EQ(item->remote_path, Path(local_path));
  EXPECT_FALSE(state->find_item_by_path(Path(local_path)));
}

// The pull must lock the new place as well as the old one before it moves anything. If that is
// refused, it ends with this one error and the bundle stays where it was.
TEST_F(PullTest, ALockRefusedOnTheRenamedFolderEndsThePull) {
  const Path local_bundle = bundle->get_path();
  const std::string local_path = local_bundle.get_path_below(root(), "test").to_string();
  fs::create_directories((sandbox.server() / "Site").to_string());
  fs::rename(server_bundle.to_string(), (sandbox.server() / "Site" / "Renamed").to_string());
  TwoWaySyncAction& pull = plan_pull(local, remote, pool, local_path, "Site/Renamed", 100);
  std::vector<std::weak_ptr<VNLock>> held;
  for (TwoWaySyncAction& a : pool.get_actions()) ASSERT_EQ(a.lock_local(held, pool), nullptr);
  // Taken after the run's own locks, so it is met only when the pull turns to its target. Nothing
  // exists at this path in the library yet; a lock belongs to the path, not to a file.
  std::shared_ptr<VNLock> other =
      DataLocker::get_instance().lock(root() / "Site" / "Renamed", LockMode::Shared, false, "lock:editor");
  ASSERT_TRUE(other->is_held());
  pull.execute(pool, remote.tree());
  ASSERT_EQ(pull.mErrors.size(), 1u);
  EXPECT_TRUE(dynamic_cast<const VNError_CannotLockPath*>(pull.mErrors[0].get()));
  EXPECT_TRUE(fs::exists(local_bundle.to_string()));
  EXPECT_TRUE(records.empty());
}

// Away is a link inside the library that leads to a directory elsewhere. Its path looks like one
// below the root, yet whatever is written there would land outside the library.
TEST_F(PullTest, NothingIsWrittenThroughALinkOutOfTheLibrary) {
  FsScratchDir outside;
  fs::create_directory_symlink(outside.path().to_string(), (root() / "Away").to_string());
  fs::create_directories((sandbox.server() / "Away").to_string());
  fs::rename(server_bundle.to_string(), (sandbox.server() / "Away" / "Bridge").to_string());
  // The tree shows Away as an ordinary folder, paired by its id and recorded, so the plan makes a
  // normal PULL_NEW. The link has to be noticed when the pull is about to write.
  local.folder("Away", "away", 10);
  remote.folder("Away", "away", 10).bundle("Away/Bridge", "b", 100);
  list_files_into(*remote.at("Away/Bridge"), sandbox.server() / "Away" / "Bridge");
  SyncStateItem i;
  i.path = i.local_path = i.remote_path = Path("Away");
  i.mod_time = 10;
  state->set_item(i);
  pool.create_actions(local.tree(), remote.tree(), state, TwoWaySyncerOptions(), CompanyAccessSnapshot());
  TwoWaySyncAction& pull = pool.get_actions().back();
  ASSERT_EQ(pull.mAction, SyncAction::PULL_NEW);
  pull.execute(pool, remote.tree());
  ASSERT_EQ(pull.mErrors.size(), 1u);
  EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotDownloadFolder*>(pull.mErrors[0].get()));
  // The directory behind the link must be fully empty, so not even a file from an abandoned
  // attempt may be left there.
  EXPECT_TRUE(walk_tree(outside.path(), true).empty());
  EXPECT_FALSE(state->find_item_by_remote_path(Path("Away/Bridge")));
}

// Plain has no description file on the server. The pull makes the folder in the library and
// uploads the description that it got there, unless the folder is marked as taking none. Where the
// directory has changed since the tree was read, the pull gives up and writes nothing.
TEST_F(PullTest, AServerFolderWithoutDescriptionGetsOne) {
  struct Case {
    std::string name;
    int fail_upload_at;
    bool takes_no_description;  // the scan found loose pictures in it
    // What another system put into the directory since the tree was read
    // (the tree an earlier run's cache): "gone" takes the directory away.
    std::string since = "";
  };
  const Case cases[] = {{"upload fails", 1, false},
                        {"uploaded", 0, false},
                        {"takes no description", 0, true},
                        {"an annotation since", 0, false, "annotation.vnm"},
                        {"an annotation of another name since", 0, false, "P2 copy.VNM"},
                        {"another system's description since", 0, false, "project.ifd"},
                        {"a picture since", 0, false, "image.jpg"},
                        {"gone since", 0, false, "gone"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all((sandbox.server() / "Plain").to_string());
    fs::create_directories((sandbox.server() / "Plain").to_string());
    // The change is made on disk only. The tree built below does not know of it, so the pull has
    // to look at the directory again before it uploads.
    if (c.since == "gone") fs::remove_all((sandbox.server() / "Plain").to_string());
    else if (!c.since.empty()) write_text_file(sandbox.server() / "Plain" / c.since, "theirs");
    // Taken after that change, so the later comparison covers the other system's file too.
    const std::vector<std::string> on_server = walk_tree(sandbox.server() / "Plain", true);
    fs::remove_all((root() / "Plain").to_string());  // an earlier case's pull
    const std::vector<std::string> before = walk_tree(root(), true);
    SyncTreeBuilder l, r;
    r.folder("Plain", "", 5);  // the directory's time on the server
    r.at("Plain")->mTakesNoDescription = c.takes_no_description;
    SyncActionPool p;
    p.create_actions(l.tree(), r.tree(), state, TwoWaySyncerOptions(), CompanyAccessSnapshot());
    TwoWaySyncAction& pull = p.get_actions().back();
    ASSERT_EQ(pull.mAction, SyncAction::PULL_NEW);
    std::vector<std::weak_ptr<VNLock>> held;
    for (TwoWaySyncAction& a : p.get_actions()) ASSERT_EQ(a.lock_local(held, p), nullptr);
    counting->uploads.clear();
    counting->fail_upload_at = c.fail_upload_at;
    records.clear();
    pull.execute(p, r.tree());
    counting->fail_upload_at = 0;
    if (c.fail_upload_at || !c.since.empty()) {
      // Not pulled, and nothing written beside what the directory holds now.
      ASSERT_EQ(pull.mErrors.size(), 1u);
      auto* error = dynamic_cast<const VNError_Cloud_CannotDownloadFolder*>(pull.mErrors[0].get());
      ASSERT_TRUE(error);
      // A cause is attached where a storage operation behind the error failed: the upload, or
      // reaching a directory that is gone. A file found in the directory makes the pull refuse by
      // itself, so there the list of causes is empty.
      EXPECT_EQ(error->causes.size(), c.since.empty() || c.since == "gone" ? 1u : 0u);
      // When the upload fails, the folder already made for the pull must not stay behind in the
      // library. The next run would otherwise meet a folder that no record explains.
      EXPECT_EQ(walk_tree(root(), true), before);
      EXPECT_FALSE(state->find_item_by_remote_path(Path("Plain")));
      if (!c.since.empty()) {
        EXPECT_TRUE(counting->uploads.empty());
        EXPECT_EQ(walk_tree(sandbox.server() / "Plain", true), on_server);
      }
    } else {
      ASSERT_TRUE(pull.mErrors.empty()) << pull.mErrors[0]->get_full_message();
      VNResult<std::shared_ptr<ProjectFolder>> made = ProjectFolder::open(root() / "Plain", false);
      ASSERT_TRUE(made.ok());
      const std::string ifd_name = made.value()->get_ifd_path().get_last_part();
      if (!c.takes_no_description) {
        EXPECT_EQ(read_text_file(sandbox.server() / "Plain" / ifd_name), read_text_file(made.value()->get_ifd_path()));
        // The server entity takes the id of the new description. Both sides then carry the same
        // id, and a later run can pair them.
        EXPECT_EQ(pull.mRemote->mId, made.value()->get_ifd_const()->id);
        EXPECT_TRUE(pull.mRemote->mHasIFD);
      }
      // The cache the run saves says what the server now holds.
      VNResult<std::vector<uint8_t>> cache = r.tree().encode_server_cache();
      ASSERT_TRUE(cache.ok());
      SyncEntityTree back;
      ASSERT_EQ(back.load(cache.value()), nullptr);
      const std::shared_ptr<SyncEntity> plain = back.find_entry(Path("Plain"));
      ASSERT_TRUE(plain);
      if (c.takes_no_description) {
        // Pulled, but nothing is written into the server's directory.
        EXPECT_TRUE(counting->uploads.empty());
        EXPECT_FALSE(fs::exists((sandbox.server() / "Plain" / ifd_name).to_string()));
        EXPECT_FALSE(pull.mRemote->mHasIFD);
        EXPECT_FALSE(plain->mHasIFD);
        EXPECT_TRUE(plain->mFiles.empty());
        // Recorded as of the library's default description: it reads as
        // no edit of the library's, and goes when the directory goes.
        const std::optional<SyncStateItem> record = state->find_item_by_remote_path(Path("Plain"));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->mod_time, made.value()->get_ifd_const()->last_modification);
        EXPECT_EQ(heard(), std::vector<std::string>{"0:0:Plain"});
        // The clean-up at the end of the loop is not reached after continue, so the records have
        // to be removed here as well.
        state->remove_items_below(Path());
        continue;
      }
      EXPECT_TRUE(plain->mHasIFD);
      // The uploaded description must be in the cache as the folder's one file, under the name
      // that it has in the library.
      ASSERT_EQ(plain->mFiles.size(), 1u);
      EXPECT_EQ(plain->mFiles[0].mFilename, ifd_name);
      EXPECT_EQ(plain->mFiles[0].mMime, SyncEntity::kFolderDescriptionMime);
      EXPECT_TRUE(plain->mFiles[0].mUpdate);
      // The tree already knows of the file that the run itself added, so the folder need not be
      // listed again for it.
      EXPECT_TRUE(back.get_paths_to_list_again().empty());
      EXPECT_EQ(heard(), std::vector<std::string>{"0:0:Plain"});
      EXPECT_TRUE(counting->uploads[0].mute);
    }
    state->remove_items_below(Path());
  }
}

// A described server folder lands once, as a folder the library lists: in
// a directory of its name that the library does not list (an earlier pull
// left it without the description), never beside it as a copy.
TEST_F(PullTest, ADescribedServerFolderLandsOnceAndListed) {
  struct Case {
    std::string name;
    std::string taken_by;  // what holds the folder's name: "", "unlisted" (with a file of the
                           // user's own), "pulled" (unlisted, holding a bundle only), "listed",
                           // "deleted" (among the deleted entries, of the server folder's id),
                           // "deleted-other" (the same, of another id)
    bool description_unnamed;
    std::string want;  // the library folder it lands in; empty: nothing lands
    int fail_download_at = 0;
    bool recorded = false;       // the sync state records the directory of its name as this folder
    bool fail_undelete = false;  // taking a deletion mark back fails
  };
  // The pair of recorded cases shows the rule. In "pulled" the directory Done holds nothing but a
  // bundle, so it is completed in place. In "unlisted" it also holds notes.txt, a file of the
  // user's own, so the folder goes to Done-2 although the record names Done.
  const Case cases[] = {
      {"pulled", "", false, "Done"},
      // The user's own directory of the name is never written into.
      {"an unlisted directory of its name", "unlisted", false, "Done-2"},
      {"an unlisted directory this library synced as the folder", "pulled", false, "Done", 0, true},
      // Nor one at the place of a folder this library synced: the folder left it.
      {"a directory of the user's own where this library synced the folder", "unlisted", false, "Done-2", 0, true},
      {"a listed folder of its name", "listed", false, "Done-2"},
      {"description not named", "", true, ""},
      // The library's user deleted it, another library added inside it: one
      // folder again, what the user deleted in it still deleted.
      {"a deleted folder of its name and id", "deleted", false, "Done"},
      {"a deleted folder of its name and id, the download fails", "deleted", false, "", 1},
      {"the download fails and a mark cannot be taken back", "deleted", false, "", 1, false, true},
      {"a deleted folder of its name and another id", "deleted-other", false, "Done-2"},
  };
  // The Model folder is made for its description file alone. The server's folder gets a copy of
  // it, and what lands is compared with this file.
  const Path description = library.make_folder("Model", "Model")->get_ifd_path();
  fs::create_directories((sandbox.server() / "Done").to_string());
  fs::copy_file(description.to_string(), (sandbox.server() / "Done" / "project.ifd").to_string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"Done", "Done-2"}) fs::remove_all((root() / name).to_string());
    // The directories were removed on disk without the library's entities, so the cached ones are
    // dropped too. Otherwise a case could be given an object that belongs to an earlier one.
    DataCache::get_instance().remove_subtree(Path());
    std::string inside;  // the bundle in the deleted folder
    if (c.taken_by == "unlisted" || c.taken_by == "pulled") {
      fs::create_directories((root() / "Done" / "inner").to_string());
      if (c.taken_by == "unlisted") write_text_file(root() / "Done" / "notes.txt", "kept");
      else write_text_file(root() / "Done" / "inner" / "annotation.vnm", "{}");
    } else if (c.taken_by == "listed") {
      library.make_folder("Done", "Done");
    } else if (!c.taken_by.empty()) {
      std::shared_ptr<ProjectFolder> deleted = library.make_folder("Done", "Done");
      if (c.taken_by == "deleted") {
        deleted->get_ifd()->id = "f-done";
        // The id was written straight into the description, so the folder is marked as modified
        // before it is saved. "f-done" is the id of the server's folder in the tree below;
        // "deleted-other" keeps the id that the library gave it.
        deleted->set_ifd_state(ProjectFolder::IFDState::Modified);
        ASSERT_TRUE(deleted->save().ok());
      }
      // Imported before the folder is deleted, so the bundle is deleted only together with the
      // folder and carries no mark of its own.
      inside = library.import_photo(deleted, "Known")->get_path().get_path_below(root(), "test").to_string();
      ASSERT_EQ(DeleteFolderLogic::mark_delete_dataEntity(deleted), nullptr);
    }
    counting->downloads = 0;
    counting->fail_download_at = c.fail_download_at;
    // Whether the folder at rel, and the bundle inside, carry a deletion mark of their own.
    auto marks = [&](const std::string& rel) {
      // The cache is emptied so that the marks are read from the disk. The first value is for the
      // folder; the second, for the bundle, is there only if the case made one.
      DataCache::get_instance().remove_subtree(Path());
      std::vector<bool> out{ProjectFolder::open(root() / rel, false).value()->get_deletion_timestamp() != 0};
      if (!inside.empty())
        out.push_back(DataBundle::open((root() / inside).to_string()).value()->get_deletion_timestamp() != 0);
      return out;
    };
    const std::vector<std::string> before = walk_tree(root(), true);
    SyncTreeBuilder l, r;
    r.folder("Done", "f-done", 100);
    // The file is still in the server's directory, but the entity no longer names it. Without a
    // description the library would not list the folder, so nothing may land.
    if (c.description_unnamed) r.at("Done")->mFiles.clear();
    if (c.recorded) {
      SyncStateItem done;
      done.path = done.local_path = done.remote_path = Path("Done");
      state->set_item(done);
    }
    SyncActionPool p;
    p.create_actions(l.tree(), r.tree(), state, TwoWaySyncerOptions(), CompanyAccessSnapshot());
    // Replaces the pool's way of taking a deletion mark back with one that fails each time it is
    // asked.
    if (c.fail_undelete)
      p.undelete_entry = [](const std::shared_ptr<DataEntity>&) {
        return VNResult<bool>(std::make_shared<VNError_InternalError>("no undelete"));
      };
    TwoWaySyncAction& pull = p.get_actions().back();
    ASSERT_EQ(pull.mAction, SyncAction::PULL_NEW);
    std::vector<std::weak_ptr<VNLock>> held;
    for (TwoWaySyncAction& a : p.get_actions()) ASSERT_EQ(a.lock_local(held, p), nullptr);
    records.clear();
    pull.execute(p, r.tree());
    if (c.fail_undelete) {
      // The download's failure, and the mark left on the bundle the user never deleted.
      ASSERT_EQ(pull.mErrors.size(), 2u);
      EXPECT_EQ(pull.mErrors[0]->get_message(), "Internal error: no undelete.");
      // To bring the folder back, the pull first gave the bundle a mark of its own. After the
      // failed download the folder is deleted again, but the bundle's mark could not be removed,
      // so both values are true. In the case before, where it could be, they are true and false.
      EXPECT_EQ(marks("Done"), (std::vector<bool>{true, true}));
    } else if (c.fail_download_at) {
      // As the user left it: the folder deleted, the bundle only with it.
      ASSERT_EQ(pull.mErrors.size(), 1u);
      EXPECT_EQ(marks("Done"), (std::vector<bool>{true, false}));
      EXPECT_FALSE(fs::exists((root() / "Done-2").to_string()));
      EXPECT_FALSE(state->find_item_by_remote_path(Path("Done")));
    } else if (c.want.empty()) {
      ASSERT_EQ(pull.mErrors.size(), 1u);
      EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotDownloadFolder*>(pull.mErrors[0].get()));
      EXPECT_EQ(walk_tree(root(), true), before);
      EXPECT_TRUE(records.empty());
      EXPECT_FALSE(state->find_item_by_remote_path(Path("Done")));
    } else {
      ASSERT_TRUE(pull.mErrors.empty()) << pull.mErrors[0]->get_full_message();
      EXPECT_EQ(read_text_file(root() / c.want / "project.ifd"), read_text_file(description));
      EXPECT_EQ(classify_directory(root() / c.want).value(), DirectoryKind::Folder);
      // Only here did the pull go into a directory that already held something, the bundle in
      // "inner". The run's trees did not know it, so the pool has to note that an entry is left
      // for the next run.
      const bool completed = c.taken_by == "pulled";
      if (c.taken_by == "unlisted") {
        EXPECT_EQ(read_text_file(root() / "Done" / "notes.txt"), "kept");
        EXPECT_TRUE(fs::is_directory((root() / "Done" / "inner").to_string()));
        EXPECT_EQ(classify_directory(root() / "Done").value(), DirectoryKind::None);
      }
      if (c.want == "Done") {
        EXPECT_FALSE(fs::exists((root() / "Done-2").to_string()));
      }
      // What the directory held was in no tree of the run.
      EXPECT_EQ(p.get_local_entry_left_for_next_run().empty(), !completed);
      std::optional<SyncStateItem> item = state->find_item_by_remote_path(Path("Done"));
      ASSERT_TRUE(item);
      EXPECT_EQ(item->path, Path(c.want));
      std::vector<std::string> want_heard{"0:0:" + c.want};
      if (c.taken_by == "deleted") {
        EXPECT_EQ(marks("Done"), (std::vector<bool>{false, true}));
        // The records of the bundle come before that of the folder. The bundle must have its own
        // mark before the folder returns, or it would come back with it although the user had
        // deleted it.
        want_heard.insert(want_heard.begin(), {"1:1:" + inside, "1:2:" + inside});
      } else if (c.taken_by == "deleted-other") {
        // A deleted folder with another id is a different folder. It stays deleted, its bundle
        // still has no mark of its own, and the server's folder lands beside it as Done-2.
        EXPECT_EQ(marks("Done"), (std::vector<bool>{true, false}));
      }
      EXPECT_EQ(heard(), want_heard);
      EXPECT_EQ(pull.mLocal->mPath, Path(c.want));
    }
    counting->fail_download_at = 0;
    state->remove_items_below(Path());
  }
}

// A server folder whose parent pairs with a library folder deeper than its
// own place (the library has not followed the server's move up yet) lands
// below that folder, but never deeper than the scans list.
TEST_F(PullTest, NothingLandsDeeperThanTheLibraryIsListed) {
  const Path description = library.make_folder("Model", "Model")->get_ifd_path();
  fs::create_directories((sandbox.server() / "Up" / "Done").to_string());
  fs::copy_file(description.to_string(), (sandbox.server() / "Up" / "Done" / "project.ifd").to_string());
  struct Case {
    int parent_depth;  // of the library folder the server's Up pairs with
    bool lands;
  };
  // Done lies one level below Up. With Up at the maximum less one it lands exactly at the maximum
  // and is still listed; with Up at the maximum it would be one level too deep.
  const Case cases[] = {{SyncEntityTree::kMaxFolderDepth - 1, true}, {SyncEntityTree::kMaxFolderDepth, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent_depth);
    std::string up;  // d/d/.../Up
    SyncTreeBuilder l, r;
    // Adds one folder fewer than parent_depth, and Up makes up the last level: a depth of 3 gives
    // "d", "d/d" and then "d/d/Up". The substr drops the slash at the end, which is needed only
    // for the next step.
    for (int depth = 1; depth < c.parent_depth; ++depth) {
      up += "d/";
      l.folder(up.substr(0, up.size() - 1), "d" + std::to_string(depth), 10);
    }
    up += "Up";
    l.folder(up, "up", 10);
    fs::create_directories((root() / up).to_string());
    r.folder("Up", "up", 10).folder("Up/Done", "f-done", 100);
    // The two paths differ on purpose. This record and the shared id "up" tie the server's Up to
    // the deep library folder, and Up/Done must land below that folder and not at the root.
    SyncStateItem pair;
    pair.path = pair.local_path = Path(up);
    pair.remote_path = Path("Up");
    pair.mod_time = 10;
    state->set_item(pair);
    SyncActionPool p;
    p.create_actions(l.tree(), r.tree(), state, TwoWaySyncerOptions(), CompanyAccessSnapshot());
    TwoWaySyncAction* pull = nullptr;
    for (TwoWaySyncAction& a : p.get_actions())
      if (a.mRemote && a.mRemote->mPath == Path("Up/Done")) pull = &a;
    ASSERT_TRUE(pull);
    ASSERT_EQ(pull->mAction, SyncAction::PULL_NEW);
    std::vector<std::weak_ptr<VNLock>> held;
    ASSERT_EQ(pull->lock_local(held, p), nullptr);
    pull->execute(p, r.tree());
    EXPECT_EQ(fs::exists((root() / up / "Done").to_string()), c.lands);
    // The record has to go along with the directory. A record without a folder would look to the
    // next run like a deletion in the library.
    EXPECT_EQ(static_cast<bool>(state->find_item_by_remote_path(Path("Up/Done"))), c.lands);
    if (c.lands) {
      EXPECT_TRUE(pull->mErrors.empty()) << pull->mErrors[0]->get_full_message();
    } else {
      ASSERT_EQ(pull->mErrors.size(), 1u);
      EXPECT_TRUE(dynamic_cast<const VNError_Cloud_FolderTreeTooDeep*>(pull->mErrors[0].get()))
          << pull->mErrors[0]->get_full_message();
    }
    // Takes the whole chain away, since Up lies below the first "d" in both cases.
    fs::remove_all((root() / "d").to_string());
    state->remove_items_below(Path());
  }
}

// Both sides have changed since the recorded time 10, and the later time wins. The version that
// loses is kept in the library as a second bundle before the winner overwrites it.
TEST_F(PullTest, AConflictKeepsBothVersionsOnce) {
  const Path local_bundle = bundle->get_path();
  const std::string local_path = local_bundle.get_path_below(root(), "test").to_string();
  fs::create_directories((sandbox.server() / "Site").to_string());
  fs::rename(server_bundle.to_string(), (sandbox.server() / local_path).to_string());
  const Path server_copy = sandbox.server() / local_path;
  struct Case {
    std::string name;
    // With 50 in the library and 100 on the server the server wins: the action is PULL_UPDATE and
    // the copy holds the library's old.wav. With 100 and 50 the action is PUSH_UPDATE and the copy
    // holds the server's note.wav.
    int64_t local_time, remote_time;
    int fail_download_at;
    SyncAction want_action;
    bool copy_made;
    std::string copy_has;  // the file only the kept version holds
  };
  const Case cases[] = {
      {"server wins, library version kept", 50, 100, 0, SyncAction::PULL_UPDATE, true, "old.wav"},
      {"library wins, server version kept", 100, 50, 0, SyncAction::PUSH_UPDATE, true, "note.wav"},
      {"server version cannot be fetched", 100, 50, 1, SyncAction::PUSH_UPDATE, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides as the case starts: the library holds old.wav, the server note.wav.
    fs::remove_all((root() / "Site" / "Bridge-conflict copy").to_string());
    write_text_file(local_bundle / "old.wav", "old");
    fs::remove((local_bundle / "note.wav").to_string());
    fs::remove((server_copy / "old.wav").to_string());
    write_text_file(server_copy / "note.wav", "a new note");
    const std::vector<std::string> server_before = walk_tree(server_copy, true);
    SyncTreeBuilder l, r;
    SyncActionPool p;
    l.folder("Site", "site", 10).bundle(local_path, "b", c.local_time);
    list_files_into(*l.at(local_path), local_bundle);
    r.folder("Site", "site", 10).bundle(local_path, "b", c.remote_time);
    list_files_into(*r.at(local_path), server_copy);
    SyncStateItem i;
    i.path = i.local_path = i.remote_path = Path(local_path);
    i.mod_time = 10;
    state->set_item(i);
    i.path = i.local_path = i.remote_path = Path("Site");
    state->set_item(i);
    p.create_actions(l.tree(), r.tree(), state, TwoWaySyncerOptions(), CompanyAccessSnapshot());
    TwoWaySyncAction& action = p.get_actions().back();
    ASSERT_EQ(action.mAction, c.want_action);
    ASSERT_EQ(action.mDanger, SyncActionDanger::CONFLICT);
    std::vector<std::weak_ptr<VNLock>> held;
    for (TwoWaySyncAction& a : p.get_actions()) ASSERT_EQ(a.lock_local(held, p), nullptr);
    // In the last case the first download is the one that fetches the server's version for the
    // copy. When it fails the push must not go on, because it would overwrite the only place where
    // that version exists.
    counting->fail_download_at = c.fail_download_at;
    counting->downloads = 0;
    action.execute(p, r.tree());
    counting->fail_download_at = 0;
    const Path copy = root() / "Site" / "Bridge-conflict copy";
    EXPECT_EQ(fs::exists(copy.to_string()), c.copy_made);
    EXPECT_FALSE(fs::exists((root() / SyncOwnedNames::kIncomingStagingName).to_string()));
    if (!c.copy_made) {
      EXPECT_EQ(action.mErrors.size(), 1u);
      EXPECT_EQ(action.mConflictCopy, "");
      // Nothing was overwritten.
      EXPECT_EQ(walk_tree(server_copy, true), server_before);
      EXPECT_TRUE(fs::exists((local_bundle / "old.wav").to_string()));
      continue;
    }
    ASSERT_TRUE(action.mErrors.empty()) << action.mErrors[0]->get_full_message();
    // The run tells the user under which title the overwritten version lies.
    EXPECT_EQ(action.mConflictCopy, "Bridge-conflict copy");
    EXPECT_TRUE(fs::exists((copy / c.copy_has).to_string()));
    VNResult<std::shared_ptr<DataEntity>> opened = DataEntity::open_entity(copy.to_string(), 1);
    ASSERT_TRUE(opened.ok());
    auto kept = std::dynamic_pointer_cast<DataBundle>(opened.value());
    // The time of the version that lost, which is 50 in both cases that get this far. The id of
    // the copy is made from the bundle's id, this time and the hash of the state, so the same
    // conflict gives the same id again.
    const int64_t kept_time = c.want_action == SyncAction::PULL_UPDATE ? c.local_time : c.remote_time;
    EXPECT_EQ(kept->get_vnm_file()->id, TwoWaySyncAction::conflict_copy_id("b", kept_time, state->get_hash()));
    // Both sides now hold the winner.
    EXPECT_EQ(fs::exists((local_bundle / "note.wav").to_string()), c.want_action == SyncAction::PULL_UPDATE);
    EXPECT_EQ(fs::exists((server_copy / "old.wav").to_string()), c.want_action == SyncAction::PUSH_UPDATE);

    // A run cut off before the state was written plans the same again and
    // finds the copy in the library: no second one.
    SyncTreeBuilder l2;
    l2.folder("Site", "site", 10).bundle(local_path, "b", c.local_time);
    // Has the id of the copy from the first run. That id, not the title, is how the second run
    // knows that the version has already been kept.
    l2.bundle("Site/Bridge-conflict copy", kept->get_vnm_file()->id, 200);
    SyncTreeBuilder r2;
    r2.folder("Site", "site", 10).bundle(local_path, "b", c.remote_time);
    list_files_into(*r2.at(local_path), server_copy);
    SyncActionPool p2;
    // The first run has recorded the outcome. Setting the time back to 10 restores the record as
    // it was before, so that both sides count as changed once more.
    state->set_item([&] {
      SyncStateItem again;
      again.path = again.local_path = again.remote_path = Path(local_path);
      again.mod_time = 10;
      return again;
    }());
    p2.create_actions(l2.tree(), r2.tree(), state, TwoWaySyncerOptions(), CompanyAccessSnapshot());
    // The pool now also has an action for the copy itself, which is left alone here. Only the
    // action of the disputed bundle is locked and run.
    for (TwoWaySyncAction& a : p2.get_actions())
      if (a.mLocal && a.mLocal->mPath == Path(local_path)) {
        ASSERT_EQ(a.mAction, c.want_action);
        std::vector<std::weak_ptr<VNLock>> held2;
        ASSERT_EQ(a.lock_local(held2, p2), nullptr);
        a.execute(p2, r2.tree());
        EXPECT_TRUE(a.mErrors.empty());
        // The copy of the run before is no news.
        EXPECT_EQ(a.mConflictCopy, "");
      }
    // The name that a second copy would have been given.
    EXPECT_FALSE(fs::exists((root() / "Site" / "Bridge-conflict copy-2").to_string()));
    state->remove_items_below(Path());
  }
}

// The root is pulled with an action built by hand, because its path is empty and the test needs a
// single file in it. As an update and as a new entry alike, the file goes straight into the
// library's existing root.
TEST_F(PullTest, TheStorageRootFillsTheLibraryRoot) {
  struct Case {
    std::string name;
    bool with_local;
    SyncAction action;
  };
  const Case cases[] = {{"update", true, SyncAction::PULL_UPDATE}, {"new", false, SyncAction::PULL_NEW}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the case before pulled, so that the content checked below can come only from
    // this pull.
    fs::remove((root() / "readme.txt").to_string());
    write_text_file(sandbox.server() / "readme.txt", "from the server");
    TwoWaySyncAction root_pull(c.with_local ? local.at("") : nullptr, remote.at(""), state);
    root_pull.mRemote->mFiles = {{"readme.txt", "text/plain", false, {}}};
    root_pull.mAction = c.action;
    records.clear();
    root_pull.execute(pool, remote.tree());
    ASSERT_TRUE(root_pull.mErrors.empty()) << root_pull.mErrors[0]->get_full_message();
    EXPECT_EQ(read_text_file(root() / "readme.txt"), "from the server");
    // Nothing follows the last colon because the path of the root, taken relative to itself, is
    // empty.
    EXPECT_EQ(heard(), std::vector<std::string>{"0:6:"});
  }
}

// make_incoming_staging returns a directory in the staging place, and a file left there is what a
// run that was cut off leaves behind. Clearing takes away the staging place itself along with its
// content.
TEST_F(PullTest, TheStagingLeftoversOfAKilledRunGo) {
  VNResult<Path> staging = SyncActionPool::make_incoming_staging(root());
  ASSERT_TRUE(staging.ok());
  write_text_file(staging.value() / "annotation.vnm", "half");
  // The library never takes the staging place for a folder or a bundle.
  VNResult<DirectoryKind> kind = classify_directory(root() / SyncOwnedNames::kIncomingStagingName);
  ASSERT_TRUE(kind.ok());
  EXPECT_EQ(kind.value(), DirectoryKind::None);
  EXPECT_EQ(SyncActionPool::clear_incoming_staging(root()), nullptr);
  EXPECT_FALSE(fs::exists((root() / SyncOwnedNames::kIncomingStagingName).to_string()));
  // Clearing a place that is not there is no error, so a run may clear whether or not an earlier
  // one left something.
  EXPECT_EQ(SyncActionPool::clear_incoming_staging(root()), nullptr);
}

}  // namespace TwoWaySyncActionPullTest
