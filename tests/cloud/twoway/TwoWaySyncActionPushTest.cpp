// Pushing library entries to a real file-system storage: the free server
// name, the unfinished-upload folder that gets its real name only when all
// files are there, updates that send only what changed, moves on the server,
// and a failed push that keeps the records below it from running.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "base/files/FileErrors.h"
#include "base/logging/Logging.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/storage/VNError_Cloud_CannotRenameFolder.h"
#include "cloud/storage/VNError_Cloud_RemoteFolderDoesNotExist.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/TwoWayActionFixture.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/support/SyncTreeBuilder.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/twoway/SyncActionPool.h"
#include "library/prefs/CompanyAccessSnapshot.h"
#include "support/FsScratch.h"

namespace TwoWaySyncActionPushTest {

namespace fs = std::filesystem;

// An empty remote means the item is stored on the server under its local path. A moved or renamed
// item needs both: state_item("C", 50, "B") is known locally as C and on the server as B.
SyncStateItem state_item(const std::string& path, int64_t mod_time, const std::string& remote = "") {
  SyncStateItem i;
  i.path = Path(path);
  i.local_path = i.path;
  i.remote_path = Path(remote.empty() ? path : remote);
  i.mod_time = mod_time;
  return i;
}

// The lines logged as errors while it is installed.
class PushErrorLines : public Logging {
 public:
  // The current logger is read in the initialiser list, before set_logging(this) replaces it; the
  // other way round, the object would remember itself. The Sync category is switched on first so
  // that its lines arrive here.
  PushErrorLines() : previous_(get_logging()) {
    set_category_enabled(Logging::Sync, true);
    set_logging(this);
  }
  // Puts back the logger found at construction, so nested instances have to end in reverse order.
  // The category setting stays as the constructor left it.
  ~PushErrorLines() override { set_logging(previous_); }
  // Info lines are dropped so that routine progress messages don't count as errors in the checks.
  void log_info(const std::string&, int, const std::string&) override {}
  void log_error(const std::string&, int, const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;

 private:
  // Borrowed, not owned: it has to outlive this object, since the destructor installs it again.
  Logging* previous_;
};

// The tree builders only describe entries in memory. These helpers put matching files on disk, and
// a test that really uploads needs both.
class PushTest : public TwoWayActionFixture {
 public:
  // The image and annotation of a builder bundle at rel in the library.
  void local_bundle_files(const std::string& rel, const std::string& text = "local") {
    // The text ends up in both files, so a later read shows which side a file came from. With the
    // default, the image holds "jpeg local", 10 bytes, which the upload size check relies on.
    write_text_file(sandbox.library() / rel / "image.jpg", "jpeg " + text);
    write_text_file(sandbox.library() / rel / "annotation.vnm", "vnm " + text);
  }
  void server_bundle_files(const std::string& rel, const std::string& text = "server") {
    write_text_file(sandbox.server() / rel / "image.jpg", "jpeg " + text);
    write_text_file(sandbox.server() / rel / "annotation.vnm", "vnm " + text);
  }
};

TEST_F(PushTest, ANewBundleFindsAFreeNameAndAppearsOnlyWhenComplete) {
  struct Case {
    std::string name;
    std::string local_name;
    std::vector<std::string> on_server_before;  // folders
    // A forced answer for the storage's exists check; nullopt leaves the answer to the real
    // folder. The value 1 makes every candidate name look taken, so the search for a free one has
    // to give up.
    std::optional<int> exists_answer;
    // Counts from 1, with 0 for never. Call 1 asks about the plain name and call 2 about the name
    // with the upload prefix, so the two rows using it stop the search at different points.
    int unknown_exists_at;
    // Also counts from 1, with 0 for never. The value 2 lets the image through and fails on the
    // annotation, which leaves a half-filled temporary folder.
    int fail_upload_at;
    std::string want_folder;  // empty: the push fails
    std::string want_error;   // a word of the error's type
    // In the order walk_tree gives, folders ending in a slash. "B-2/" comes before "B/" because
    // '-' sorts before '/'. Left empty, it means the server must look as it did before the push.
    std::vector<std::string> want_server;
    // Separates two rows with the same server content. If incomplete.upload-B is on this list, the
    // push reuses it and ends up as B; if not, it belongs to someone else, stays untouched, and
    // the push moves on to B-2.
    std::vector<std::string> own_unfinished = {};  // this device's list of unfinished uploads
  };
  const Case cases[] = {
      {"free", "B", {}, std::nullopt, 0, 0, "B", "", {"B/", "B/annotation.vnm", "B/image.jpg"}},
      {"taken", "B", {"B"}, std::nullopt, 0, 0, "B-2", "", {"B-2/", "B-2/annotation.vnm", "B-2/image.jpg", "B/"}},
      {"blank becomes _", "My B", {}, std::nullopt, 0, 0, "My_B", "", {"My_B/", "My_B/annotation.vnm", "My_B/image.jpg"}},
      {"leftover of an interrupted push", "B", {"incomplete.upload-B"}, std::nullopt, 0, 0, "B", "",
       {"B/", "B/annotation.vnm", "B/image.jpg"}, {"incomplete.upload-B"}},
      {"another system's unfinished upload", "B", {"incomplete.upload-B"}, std::nullopt, 0, 0, "B-2", "",
       {"B-2/", "B-2/annotation.vnm", "B-2/image.jpg", "incomplete.upload-B/"}},
      {"name unknown", "B", {}, std::nullopt, 1, 0, "", "ListFolder", {}},
      {"prefixed name unknown", "B", {}, std::nullopt, 2, 0, "", "ListFolder", {}},
      {"1000 names taken", "B", {}, 1, 0, 0, "", "Unique", {}},
      {"second upload fails", "B", {}, std::nullopt, 0, 2, "", "Upload", {"incomplete.upload-B/", "incomplete.upload-B/image.jpg"}},
  };
  for (const Case& c : cases) {
    // All cases share one fixture, so the server folder is emptied before each; the library, the
    // state and the upload list are cleared at the end of the loop.
    fs::remove_all(sandbox.server().to_string());
    fs::create_directories(sandbox.server().to_string());
    for (const std::string& f : c.on_server_before) fs::create_directories((sandbox.server() / f).to_string());
    for (const std::string& f : c.own_unfinished) IncompleteServerFiles::add(f);
    local_bundle_files(c.local_name);
    // The server tree r stays empty even where a folder is on the server's disk, so a taken name
    // can only be noticed by asking the storage.
    SyncTreeBuilder l, r;
    l.bundle(c.local_name, "id-b", 50);
    SyncActionPool p;
    p.create_actions(l.tree(), r.tree(), state, TwoWaySyncerOptions(), CompanyAccessSnapshot());
    // Two records are planned for one bundle: the library root at index 0 and the bundle at index
    // 1.
    ASSERT_EQ(p.get_actions().size(), 2u) << c.name;
    TwoWaySyncAction& push = p.get_actions()[1];
    ASSERT_EQ(push.mAction, SyncAction::PUSH_NEW) << c.name;
    counting->exists_answer = c.exists_answer;
    // Set back for each case so that unknown_exists_at counts from this push and not from the
    // calls of earlier cases.
    counting->exists_calls = 0;
    counting->unknown_exists_at = c.unknown_exists_at;
    counting->uploads.clear();
    counting->fail_upload_at = c.fail_upload_at;
    // An errno that is easy to recognise: finding it again in the push's error shows that the
    // storage's own reason was passed along.
    counting->unknown_exists_cause = std::make_shared<VNError_Files_Errno>(ENAMETOOLONG);
    std::vector<std::string> error_lines;
    bool pushed = false;
    {
      PushErrorLines errors;
      pushed = push.do_push(p, r.tree(), false);
      // Copied out because the logger ends with this block. That way the previous logger is back
      // before the checks below run.
      error_lines = errors.lines;
    }
    counting->exists_answer.reset();
    counting->unknown_exists_at = 0;
    counting->fail_upload_at = 0;
    EXPECT_EQ(pushed, !c.want_folder.empty()) << c.name;
    // Finding a free name is routine: only a failed push logs an error.
    if (pushed) {
      EXPECT_EQ(error_lines, std::vector<std::string>()) << c.name;
    }
    std::vector<std::string> server = walk_tree(sandbox.server(), false);
    if (c.want_server.empty()) {
      // Nothing new on the server beside what was there.
      std::vector<std::string> before;
      for (const std::string& f : c.on_server_before) before.push_back(f + "/");
      EXPECT_EQ(server, before) << c.name;
    } else {
      EXPECT_EQ(server, c.want_server) << c.name;
    }
    // The state is keyed by the local name, so "My B" is looked up as such although its
    // remote_path is My_B.
    std::optional<SyncStateItem> item = state->find_item_by_path(Path(c.local_name));
    if (c.want_folder.empty()) {
      ASSERT_EQ(push.mErrors.size(), 1u) << c.name;
      const auto& error = *push.mErrors[0];
      // The text of typeid names depends on the compiler but contains the class name, so a search
      // for one word is enough. Dereferencing first yields the error's dynamic type.
      EXPECT_NE(std::string(typeid(error).name()).find(c.want_error), std::string::npos)
          << c.name << ": " << typeid(error).name();
      // A check that could not tell names the storage's reason.
      if (c.want_error == "ListFolder") {
        EXPECT_EQ(fs_chain_errno(push.mErrors[0]), ENAMETOOLONG) << c.name;
      }
      EXPECT_FALSE(item) << c.name;
      EXPECT_FALSE(r.tree().find_entry(Path(c.local_name))) << c.name;
      // A temporary folder that was made stays listed for the next clean-up.
      const bool made = c.fail_upload_at != 0;
      EXPECT_EQ(IncompleteServerFiles::entries_of_open_list().size(), made ? 1u : 0u) << c.name;
    } else {
      // The streamed message is evaluated only when the check fails, so mErrors[0] isn't touched
      // while the list is empty.
      EXPECT_TRUE(push.mErrors.empty()) << c.name << ": " << push.mErrors[0]->get_full_message();
      ASSERT_TRUE(item) << c.name;
      EXPECT_EQ(item->remote_path, Path(c.want_folder)) << c.name;
      EXPECT_EQ(item->mod_time, 50) << c.name;
      ASSERT_TRUE(push.mRemote) << c.name;
      EXPECT_EQ(push.mRemote->mPath, Path(c.want_folder)) << c.name;
      ASSERT_TRUE(r.tree().find_entry(Path(c.want_folder))) << c.name;
      EXPECT_EQ(r.tree().find_entry(Path(c.want_folder))->mId, "id-b") << c.name;
      // Also covers the interrupted push, which started with an entry on the list: it has to be
      // gone once the folder has its real name.
      EXPECT_TRUE(IncompleteServerFiles::entries_of_open_list().empty()) << c.name;
      // Every file went to the temporary folder with its size in bytes.
      ASSERT_EQ(counting->uploads.size(), 2u) << c.name;
      // The prefix goes before the free name that was found, not the local one:
      // incomplete.upload-B-2 for the taken name, incomplete.upload-My_B for the blank.
      EXPECT_EQ(counting->uploads[0].remote, Path("incomplete.upload-" + c.want_folder) / "image.jpg") << c.name;
      EXPECT_EQ(counting->uploads[0].size, 10) << c.name;
      EXPECT_TRUE(counting->uploads[0].overwrite) << c.name;
    }
    // The failed upload leaves its entry behind; without this, the next case would take that
    // folder for its own leftover.
    for (const std::string& e : IncompleteServerFiles::entries_of_open_list()) IncompleteServerFiles::remove(e);
    fs::remove_all(sandbox.library().to_string());
    fs::create_directories(sandbox.library().to_string());
    state->remove_items_below(Path());
  }
}

TEST_F(PushTest, AnUpdateSendsWhatChangedMovesAndDropsObsoleteFiles) {
  struct Case {
    std::string name;
    std::string local_name, server_name;
    // Creates a folder with the new local name on the server, so the move can't happen and the
    // bundle stays where it was.
    bool target_taken;
    std::optional<int> exists_answer;
    bool ok;
    std::string folder_after;
    // Names just the annotation in the successful rows: the image must not be sent again, even
    // when the folder moves.
    std::vector<std::string> uploaded;  // server paths
    std::string local_annotation = "annotation.vnm", server_annotation = "annotation.vnm";
  };
  const Case cases[] = {
      {"same name", "B", "B", false, std::nullopt, true, "B", {"B/annotation.vnm"}},
      {"stored as Photo.vnm", "B", "B", false, std::nullopt, true, "B", {"B/annotation.vnm"}, "Photo.vnm"},
      {"the server's under another name", "B", "B", false, std::nullopt, true, "B", {"B/annotation.vnm"},
       "annotation.vnm", "Photo.vnm"},
      {"renamed locally", "New B", "B", false, std::nullopt, true, "New_B", {"New_B/annotation.vnm"}},
      {"new name taken on the server", "C", "B", true, std::nullopt, true, "B", {"B/annotation.vnm"}},
      {"server folder gone", "C", "Gone", false, std::nullopt, false, "", {}},
      {"exists unknown", "C", "B", false, -1, false, "", {}},
  };
  for (const Case& c : cases) {
    fs::remove_all(sandbox.server().to_string());
    // The folder on disk is B in every case. For "Gone", only the server tree and the state name a
    // folder that isn't there, as if it had vanished after the listing.
    server_bundle_files("B");
    // With the default name this renames the file to itself, which does nothing.
    fs::rename((sandbox.server() / "B" / "annotation.vnm").to_string(),
               (sandbox.server() / "B" / c.server_annotation).to_string());
    write_text_file(sandbox.server() / "B" / "old-note.wav", "old");
    if (c.target_taken) fs::create_directories((sandbox.server() / c.local_name).to_string());
    local_bundle_files(c.local_name);
    fs::rename((sandbox.library() / c.local_name / "annotation.vnm").to_string(),
               (sandbox.library() / c.local_name / c.local_annotation).to_string());
    SyncTreeBuilder l, r;
    // Local time 90 against 50 on the server and in the state: only the local side has changed
    // since the last sync, which makes this a PUSH_UPDATE.
    l.bundle(c.local_name, "id-b", 90);
    r.bundle(c.server_name, "id-b", 50);
    // The builder lists the image at index 0 and the annotation at index 1. The tree has to name
    // the file as it is on disk.
    l.at(c.local_name)->mFiles[1].mFilename = c.local_annotation;
    r.at(c.server_name)->mFiles[1].mFilename = c.server_annotation;
    // The note is listed for the server alone, which is what makes it obsolete for the push.
    r.at(c.server_name)->mFiles.push_back({"old-note.wav", "audio/wav", false, {}});
    // Links the two names: for "renamed locally" the item has path "New B" and remote path B, so
    // the push knows which server folder to move.
    state->set_item(state_item(c.local_name, 50, c.server_name));
    SyncActionPool p;
    p.create_actions(l.tree(), r.tree(), state, TwoWaySyncerOptions(), CompanyAccessSnapshot());
    TwoWaySyncAction* push = nullptr;
    for (TwoWaySyncAction& a : p.get_actions())
      if (a.mAction == SyncAction::PUSH_UPDATE) push = &a;
    ASSERT_TRUE(push) << c.name;
    counting->uploads.clear();
    counting->exists_answer = c.exists_answer;
    counting->unknown_exists_cause = std::make_shared<VNError_Files_Errno>(ENAMETOOLONG);
    const bool pushed = push->do_push(p, r.tree(), true);
    counting->exists_answer.reset();
    EXPECT_EQ(pushed, c.ok) << c.name;
    std::vector<std::string> uploaded;
    for (const CountingFakeStorage::Upload& u : counting->uploads) uploaded.push_back(u.remote.to_string());
    EXPECT_EQ(uploaded, c.uploaded) << c.name;
    if (c.ok) {
      // The unchanged image stayed, the annotation was replaced, the obsolete note went.
      EXPECT_EQ(read_text_file(sandbox.server() / c.folder_after / "image.jpg"), "jpeg server") << c.name;
      EXPECT_EQ(read_text_file(sandbox.server() / c.folder_after / "annotation.vnm"), "vnm local") << c.name;
      EXPECT_FALSE(fs::exists((sandbox.server() / c.folder_after / "old-note.wav").to_string())) << c.name;
      // One annotation, under the name every device reads.
      EXPECT_FALSE(fs::exists((sandbox.server() / c.folder_after / "Photo.vnm").to_string())) << c.name;
      // The cached server tree has to follow the push, both in the folder's path and in the
      // annotation's file name, which was Photo.vnm in one row.
      const std::shared_ptr<SyncEntity> cached = r.tree().find_entry(Path(c.folder_after));
      ASSERT_TRUE(cached) << c.name;
      EXPECT_EQ(cached->mFiles[1].mFilename, "annotation.vnm") << c.name;
      EXPECT_EQ(state->find_item_by_path(Path(c.local_name))->remote_path, Path(c.folder_after)) << c.name;
      EXPECT_TRUE(r.tree().find_entry(Path(c.folder_after))) << c.name;
      EXPECT_EQ(push->mRemote->mPath, Path(c.folder_after)) << c.name;
    } else {
      ASSERT_EQ(push->mErrors.size(), 1u) << c.name;
      // Still 50 and not 90: a failed update must not be recorded as synced, or the local change
      // would look as if it had been sent.
      EXPECT_EQ(state->find_item_by_path(Path(c.local_name))->mod_time, 50) << c.name;
      EXPECT_EQ(read_text_file(sandbox.server() / "B" / "annotation.vnm"), "vnm server") << c.name;
    }
    // The rename error wraps the reason, so the missing folder is looked for among its causes and
    // not at the top.
    if (c.server_name == "Gone") {
      auto* renamed = dynamic_cast<const VNError_Cloud_CannotRenameFolder*>(push->mErrors[0].get());
      ASSERT_TRUE(renamed) << c.name;
      ASSERT_EQ(renamed->causes.size(), 1u);
      EXPECT_TRUE(dynamic_cast<const VNError_Cloud_RemoteFolderDoesNotExist*>(renamed->causes[0].get()));
    }
    // Tests whether an answer was forced, not its value; -1 counts as true here, and so would 0.
    if (c.exists_answer) {
      EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotListFolderContent*>(push->mErrors[0].get())) << c.name;
      EXPECT_EQ(fs_chain_errno(push->mErrors[0]), ENAMETOOLONG) << c.name;
    }
    fs::remove_all(sandbox.library().to_string());
    fs::create_directories(sandbox.library().to_string());
    state->remove_items_below(Path());
  }
}

TEST_F(PushTest, TheLibraryRootGoesToTheStorageRootWithoutAFolder) {
  write_text_file(sandbox.library() / "project.ifd", "{}");
  local.folder("", "");
  // The root's only file is its folder description. The list is set by hand and has to be in place
  // before plan() builds the records.
  local.tree().find_entry(Path())->mFiles = {{"project.ifd", SyncEntity::kFolderDescriptionMime, true, {}}};
  plan();
  TwoWaySyncAction& root = pool.get_actions()[0];
  ASSERT_TRUE(root.do_push(pool, remote.tree(), false));
  EXPECT_EQ(walk_tree(sandbox.server(), false), std::vector<std::string>{"project.ifd"});
  // No rename means no temporary folder was used: the storage root already exists and can't appear
  // under a new name when complete.
  EXPECT_TRUE(counting->renamed_folders.empty());
}

TEST_F(PushTest, AFailedPushSkipsWhatLiesBelowItOnly) {
  local.folder("F", "f", 10).bundle("F/B", "b", 10).bundle("Other", "o", 10);
  write_text_file(sandbox.library() / "F" / "project.ifd", "{}");
  local_bundle_files("F/B");
  local_bundle_files("Other");
  plan();
  // The first upload is F's project.ifd, as F comes before its bundle and before Other. Later
  // uploads work again, so Other can show that the failure stays within F.
  counting->fail_upload_at = 1;
  // mSkip is read anew for each record because the failure of F sets it on F/B while the loop is
  // running.
  for (TwoWaySyncAction& a : pool.get_actions())
    if (!a.mSkip) a.execute(pool, remote.tree());
  EXPECT_EQ(record_of("F").mErrors.size(), 1u);
  EXPECT_TRUE(record_of("F/B").mSkip);
  // The skipped bundle carries no error of its own; the one error stays with F, where the cause
  // is.
  EXPECT_TRUE(record_of("F/B").mErrors.empty());
  EXPECT_FALSE(record_of("Other").mSkip);
  EXPECT_TRUE(fs::exists((sandbox.server() / "Other" / "annotation.vnm").to_string()));
  EXPECT_FALSE(fs::exists((sandbox.server() / "F").to_string()));
}

// Each new folder's bundles go below the name the folder got on the server,
// also for the second folder pushed after the path lookups were first used.
TEST_F(PushTest, BundlesOfNewFoldersGoBelowTheFoldersServerNames) {
  local.folder("Site 1", "s1", 10).bundle("Site 1/B", "b1", 10).folder("Site 0", "s0", 10).bundle("Site 0/B", "b0", 10);
  for (const char* folder : {"Site 1", "Site 0"}) {
    write_text_file(sandbox.library() / folder / "project.ifd", "{}");
    local_bundle_files(std::string(folder) + "/B");
  }
  plan();
  // Each folder runs before its bundle, since the bundle's target depends on the name the folder
  // was given: "Site 1/B" has to land in Site_1/B. Site 1 deliberately goes before Site 0, against
  // the sorted order.
  for (const char* path : {"Site 1", "Site 1/B", "Site 0", "Site 0/B"}) record_of(path).execute(pool, remote.tree());
  for (const char* path : {"Site 1", "Site 1/B", "Site 0", "Site 0/B"})
    EXPECT_TRUE(record_of(path).mErrors.empty()) << path << ": " << record_of(path).mErrors[0]->get_full_message();
  // Site_0 is listed first because the walk is sorted, although it was pushed second.
  EXPECT_EQ(walk_tree(sandbox.server(), false),
            (std::vector<std::string>{"Site_0/", "Site_0/B/", "Site_0/B/annotation.vnm", "Site_0/B/image.jpg",
                                      "Site_0/project.ifd", "Site_1/", "Site_1/B/", "Site_1/B/annotation.vnm",
                                      "Site_1/B/image.jpg", "Site_1/project.ifd"}));
}

TEST_F(PushTest, AnUnknownKindDoesNothing) {
  local.bundle("B", "b", 10);
  // The files really exist, so an empty server afterwards comes from the unknown kind and not from
  // missing input.
  local_bundle_files("B");
  plan();
  TwoWaySyncAction& a = record_of("B");
  // Replaces the planned kind with a number that execute has no branch for. It has to return
  // without an error, an upload or a state item.
  a.mAction = static_cast<SyncAction>(9);
  a.execute(pool, remote.tree());
  EXPECT_TRUE(a.mErrors.empty());
  EXPECT_TRUE(walk_tree(sandbox.server(), false).empty());
  EXPECT_TRUE(state->get_items().empty());
}

}  // namespace TwoWaySyncActionPushTest
