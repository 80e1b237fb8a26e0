// The image syncer over a real library and a file-system storage wrapped in
// the counting fake, with a renderer of fixed JPEG bytes: the run's steps,
// listener calls, progress, order and outcomes, every branch of the
// execution with the sync state after it, and the mended faults: a changed
// image replaced without a gap, server folders that vanished filled again
// once, the state saved in batches, and a stop that ends the transfer.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "ImageSyncTestKit.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/StoredTextCodec.h"
#include "base/files/SysCalls.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNError_CannotLockPath.h"
#include "base/locks/VNLock.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/imagesync/ImageSyncAction.h"
#include "cloud/imagesync/ImageSyncRun.h"
#include "cloud/imagesync/ImageSyncStateSaver.h"
#include "cloud/imagesync/ImageSyncer.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/support/CountingFakeStorage.h"
#include "cloud/support/SyncLibrary.h"
#include "cloud/support/SyncLogRecorder.h"
#include "cloud/support/SyncSandbox.h"
#include "cloud/support/UnwritableFiles.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/sync/VNError_Cloud_CannotWriteSyncStateFile.h"
#include "cloud/sync/VNError_Cloud_SyncError.h"
#include "library/operations/RenameDataBundleLogic.h"
#include "library/operations/RenameFolderLogic.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/ImageLibrary.h"
#include <nlohmann/json.hpp>
#include "library/storage/ProjectFolder.h"

namespace ImageSyncerTest {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class ImageSyncerTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The states follow the library's renames from here on.
    SyncStateDatabase::init();
    counting->inner = sandbox.storage();
    counting->storage_id = "image-syncer-test";
    set_current_remote_storage(counting);
    syncer.add_callbacks(&calls);
  }
  void TearDown() override {
    syncer.remove_callbacks(&calls);
    set_current_remote_storage(sandbox.storage());
  }
  VNResult<int32_t> run() { return syncer.sync_all(options, nullptr); }
  // The run, which must end with outcome 1.
  void run_done() {
    VNResult<int32_t> r = run();
    ASSERT_FALSE(r.get_error()) << r.get_error()->get_full_message();
    ASSERT_EQ(*r, 1);
  }
  std::shared_ptr<SyncStateDatabase> state() const {
    return SyncStateDatabase::get_sync_state(*SyncStateDatabase::get_currently_active_sync_state_hash(),
                                             SyncModule::ImageUpload);
  }
  // "path -> remote mod_time==ts?" of every item, as the file holds them.
  Lines items_on_disk() const {
    SyncStateDatabase read("reader", state()->get_state_file_path());
    EXPECT_EQ(read.load(), nullptr);
    Lines out;
    for (const SyncStateItem& i : read.get_items())
      out.push_back(i.path.to_string() + " -> " + i.remote_path.to_string() +
                    (i.local_path == i.path ? "" : " (from " + i.local_path.to_string() + ")"));
    std::sort(out.begin(), out.end());
    return out;
  }
  Lines server_tree() const { return walk_tree(sandbox.server(), false); }
  bool logged(const std::string& line) const {
    return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end() ||
           std::find(log.info_lines.begin(), log.info_lines.end(), line) != log.info_lines.end();
  }
  // A folder "Site 1" with the photos "Wall" and "Roof", and an empty folder "Empty".
  void fill_library() {
    site = library.make_folder("Site 1", "Site 1");
    wall = library.import_photo(site, "Wall");
    roof = library.import_photo(site, "Roof");
    library.make_folder("Empty", "Empty");
  }
  // Gives the bundle the modification time t, as an edit at t would.
  void touch(const std::shared_ptr<DataBundle>& bundle, int64_t t) {
    const Path file(bundle->get_annotation_file_path());
    VNResult<std::vector<uint8_t>> stored = read_file(file.to_string().c_str());
    ASSERT_TRUE(stored.ok());
    VNResult<std::string> text = StoredTextCodec::decode(*stored);
    ASSERT_TRUE(text.ok());
    nlohmann::json vnm = nlohmann::json::parse(*text);
    vnm["last-modification"] = t;
    VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(vnm.dump(), 1);
    ASSERT_TRUE(bytes.ok());
    ASSERT_TRUE(LocalFile::overwrite(file, *bytes).ok());
    DataCache::get_instance().remove_subtree(Path());
  }
  // The sorted progress lines without their numbers, and the numbers in order.
  Lines progress_items() const {
    Lines out;
    for (const std::string& line : calls.progress()) out.push_back(line.substr(0, line.rfind(' ', line.rfind(' ') - 1)));
    std::sort(out.begin(), out.end());
    return out;
  }
  Lines progress_numbers() const {
    Lines out;
    for (const std::string& line : calls.progress()) out.push_back(line.substr(line.rfind(' ', line.rfind(' ') - 1) + 1));
    return out;
  }
  // The entity paths of the actions listing of the last run, in plan order.
  Lines planned_order() const {
    Lines out;
    const std::string mark = "ImageSyncer] local:  ";
    for (const std::string& line : log.info_lines) {
      if (line == "ImageSyncer] --- start ImageSyncer ---") out.clear();
      if (line.rfind("ImageSyncer] --- start action ---", 0) == 0) break;
      if (line.rfind(mark, 0) != 0) continue;
      const size_t at = line.find("local path: ");
      out.push_back(line.substr(at + 12, line.find(" title: ") - at - 12));
    }
    return out;
  }

  SyncSandbox sandbox;
  SyncLibrary library;
  SyncLogRecorder log;
  std::shared_ptr<CountingFakeStorage> counting = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
  FixedJpegRenderer renderer;
  ImageSyncer syncer{renderer.function()};
  ImageSyncerOptions options;
  SyncCallLog calls;
  std::shared_ptr<ProjectFolder> site;
  std::shared_ptr<DataBundle> wall, roof;
};

TEST_F(ImageSyncerTest, ListenersAreKeptInOrderAndNotToldTheCurrentState) {
  SyncCallLog twice;
  syncer.add_callbacks(&twice);
  syncer.add_callbacks(&twice);
  EXPECT_TRUE(twice.get_lines().empty());
  run_done();
  EXPECT_EQ(twice.get_lines(), (Lines{"working 1", "working 1", "working 0", "working 0"}));
  syncer.remove_callbacks(&twice);
  run_done();
  EXPECT_EQ(twice.get_lines().size(), 4u);
  EXPECT_FALSE(syncer.is_working());
  EXPECT_TRUE(logged("ImageSyncer] --- start ImageSyncer ---"));
  EXPECT_TRUE(logged("ImageSyncer] --- end ImageSyncer ---"));
}

TEST_F(ImageSyncerTest, AnEmptyLibraryChecksNoServerAndIsRecordedComplete) {
  run_done();
  EXPECT_EQ(calls.get_lines(), (Lines{"working 1", "working 0"}));
  EXPECT_EQ(counting->exists_calls, 0);
  EXPECT_TRUE(counting->uploads.empty());
  EXPECT_TRUE(state()->mLastSyncWasComplete.load());
  EXPECT_TRUE(logged("ImageSyncer] -> action: NOP"));
}

TEST_F(ImageSyncerTest, FirstRunUploadsEveryFolderAndImageAndTheNextUploadsNothing) {
  fill_library();
  run_done();
  EXPECT_EQ(server_tree(), (Lines{"Empty/", "Site_1/", "Site_1/Roof.jpg", "Site_1/Wall.jpg"}));
  EXPECT_EQ(progress_items(), (Lines{"progress PUSH_NEW Empty", "progress PUSH_NEW Site 1",
                                     "progress PUSH_NEW Site 1/Roof", "progress PUSH_NEW Site 1/Wall"}));
  EXPECT_EQ(progress_numbers(), (Lines{"0/4 0", "1/4 0", "2/4 0", "3/4 0"}));
  ASSERT_EQ(counting->uploads.size(), 2u);
  EXPECT_EQ(counting->uploads[0].mime_type, "image/jpeg");
  EXPECT_EQ(counting->uploads[0].size, static_cast<int64_t>(FixedJpegRenderer::jpeg().size()));
  EXPECT_TRUE(counting->uploads[0].overwrite);
  EXPECT_FALSE(counting->uploads[0].mute);
  EXPECT_EQ(items_on_disk(), (Lines{"Empty -> Empty", "Site 1 -> Site_1", "Site 1/Roof -> Site_1/Roof.jpg",
                                    "Site 1/Wall -> Site_1/Wall.jpg"}));
  EXPECT_TRUE(state()->mLastSyncWasComplete.load());
  EXPECT_GE(state()->mMaxSyncedItemModificationTimestamp.load(), 1);
  // No temporary image of this process is left behind (other programs of
  // the test run upload at the same time, each into folders named by its pid).
  const std::string own = std::string(ImageSyncAction::kTemporaryPrefix) + std::to_string(getpid()) + "-";
  for (const auto& e : fs::directory_iterator(system_temporary_directory().to_string()))
    EXPECT_FALSE(e.path().filename().string().rfind(own, 0) == 0 && fs::exists(e.path() / "image.dat"));

  counting->uploads.clear();
  const int renders = renderer.renders.load();
  run_done();
  EXPECT_TRUE(counting->uploads.empty());
  EXPECT_EQ(renderer.renders.load(), renders);
  EXPECT_EQ(calls.progress().size(), 4u);
  EXPECT_TRUE(state()->mLastSyncWasComplete.load());
}

TEST_F(ImageSyncerTest, ARefusedRootLockEndsTheRunWithOutcomeTwo) {
  fill_library();
  std::shared_ptr<VNLock> rename =
      DataLocker::get_instance().lock(wall->get_path(), LockMode::Exclusive, true, "lock:rename");
  ASSERT_TRUE(rename->is_held());
  VNResult<int32_t> r = run();
  ASSERT_FALSE(r.get_error());
  EXPECT_EQ(*r, ImageSyncer::kLibraryLocked);
  EXPECT_EQ(calls.get_lines(), (Lines{"working 1", "working 0"}));
  EXPECT_TRUE(server_tree().empty());
  EXPECT_FALSE(state()->mLastSyncWasComplete.load());
  rename->release();
  // Other readers, such as open editors, do not keep the upload out.
  std::shared_ptr<VNLock> editor = DataLocker::get_instance().lock(wall->get_path(), LockMode::Shared, false, "lock:editor");
  run_done();
  EXPECT_EQ(server_tree().size(), 4u);
}

TEST_F(ImageSyncerTest, TheServerRootIsMadeWhenMissingAndItsFailuresEndTheRun) {
  fill_library();
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string cause;  // empty: the run goes on
  };
  const Case cases[] = {
      {"missing: made again", [&] { fs::remove_all(sandbox.server().to_string()); }, ""},
      {"cannot be checked", [&] { counting->unknown_exists_at = counting->exists_calls + 1; },
       "Cloud_CannotListFolderContent"},
      {"missing and cannot be made",
       [&] {
         fs::remove_all(sandbox.server().to_string());
         fs::create_directories((sandbox.server().get_parent()).to_string());
         counting->inner = std::make_shared<RemoteStorage_Filesystem>();
       },
       "create"},
  };
  for (const Case& c : cases) {
    SyncStateDatabase::reset_sync_state(SyncModule::ImageUpload);
    c.arrange();
    calls.clear();
    VNResult<int32_t> r = run();
    if (c.cause.empty()) {
      ASSERT_FALSE(r.get_error()) << c.name;
      EXPECT_EQ(server_tree().size(), 4u) << c.name;
    } else {
      ASSERT_TRUE(r.get_error()) << c.name;
      EXPECT_TRUE(dynamic_cast<const VNError_Cloud_SyncError*>(r.get_error().get())) << c.name;
      ASSERT_EQ(r.get_error()->causes.size(), 1u) << c.name;
      if (c.cause == "Cloud_CannotListFolderContent") {
        EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotListFolderContent*>(r.get_error()->causes[0].get()));
      }
      EXPECT_EQ(calls.get_lines(), (Lines{"working 1", "working 0"})) << c.name;
    }
  }
}

TEST_F(ImageSyncerTest, AFailedActionIsReportedAndTheNextStillRuns) {
  fill_library();
  renderer.failing = {"Wall"};
  run_done();
  const Lines lines = calls.get_lines();
  // After the failed one: one fewer synced, one error.
  const Lines progress = calls.progress();
  const Lines order = planned_order();
  const size_t failed_at = std::find(order.begin(), order.end(), "Site 1/Wall") - order.begin() - 1;
  ASSERT_EQ(progress.size(), 4u);
  for (size_t i = 0; i < progress.size(); ++i) {
    const int synced = static_cast<int>(i) - (i > failed_at ? 1 : 0);
    EXPECT_EQ(progress[i].substr(progress[i].rfind(' ', progress[i].rfind(' ') - 1) + 1),
              std::to_string(synced) + "/4 " + (i > failed_at ? "1" : "0"))
        << progress[i];
  }
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("error PUSH_NEW Site 1/Wall", 0) == 0; }), 1);
  EXPECT_EQ(server_tree(), (Lines{"Empty/", "Site_1/", "Site_1/Roof.jpg"}));
  EXPECT_FALSE(state()->mLastSyncWasComplete.load());
  EXPECT_TRUE(logged("ImageSyncAction] upload(DataBundle) -> error rendering image"));
  // What succeeded is in the file although the run was not complete.
  EXPECT_EQ(items_on_disk(), (Lines{"Empty -> Empty", "Site 1 -> Site_1", "Site 1/Roof -> Site_1/Roof.jpg"}));
  renderer.failing.clear();
  run_done();
  EXPECT_EQ(counting->uploads.size(), 2u);
  EXPECT_TRUE(state()->mLastSyncWasComplete.load());
}

TEST_F(ImageSyncerTest, AnAnnotationThatDoesNotLoadFailsAlone) {
  fill_library();
  write_text_file(Path(wall->get_annotation_file_path()), "{ not json");
  DataCache::get_instance().remove_subtree(Path());
  run_done();
  EXPECT_EQ(server_tree(), (Lines{"Empty/", "Site_1/", "Site_1/Roof.jpg"}));
  Lines lines = calls.get_lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("error", 0) == 0; }), 1);
}

// Run in a child process whose files may not grow: the scratch image cannot
// be written, and neither can the state that records the folder's upload.
TEST_F(ImageSyncerTest, AScratchImageThatCannotBeWrittenIsAnErrorAndLeavesNoDirectory) {
  site = library.make_folder("Site", "Site");
  library.import_photo(site, "Wall");
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {0, 0};
    setrlimit(RLIMIT_FSIZE, &limit);
    VNResult<int32_t> r = run();
    int code = 0;
    if (!r.get_error() || !dynamic_cast<const VNError_Cloud_CannotWriteSyncStateFile*>(r.get_error().get())) code |= 1;
    if (!logged("ImageSyncAction] upload(DataBundle) -> error saving temporary image")) code |= 2;
    const Lines lines = calls.get_lines();
    if (std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("error PUSH_NEW Site/Wall", 0) == 0; }) != 1)
      code |= 4;
    const std::string own = ImageSyncAction::kTemporaryPrefix + std::to_string(getpid()) + "-";
    for (const auto& e : fs::directory_iterator(system_temporary_directory().to_string()))
      if (e.path().filename().string().rfind(own, 0) == 0) code |= 8;
    _exit(code);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: outcome (the unsaved state), 2: log line, 4: error reported, 8: directory left";
}

// A failed image upload asks whether its server folder is there.
struct FolderCheckCase {
  const char* name;
  bool folder_gone;     // the server folder was deleted by hand
  int unknown_exists;   // the exists call of the second run that answers -1 (1 is the root check)
  bool error;           // the image's action keeps the upload error
  bool uploaded;        // the image is on the server after the run
  const char* log_line;
};

class FailedImageUpload : public ImageSyncerTest, public ::testing::WithParamInterface<FolderCheckCase> {};

TEST_P(FailedImageUpload, ChecksItsFolder) {
  const FolderCheckCase& c = GetParam();
  site = library.make_folder("Site", "Site");
  run_done();
  library.import_photo(site, "Wall");
  if (c.folder_gone) fs::remove_all((sandbox.server() / "Site").to_string());
  counting->exists_calls = 0;
  counting->unknown_exists_at = c.unknown_exists;
  counting->fail_upload_at = static_cast<int>(counting->uploads.size()) + 1;
  calls.clear();
  run_done();
  const Lines lines = calls.get_lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("error", 0) == 0; }),
            c.error ? 1 : 0);
  EXPECT_EQ(fs::exists((sandbox.server() / "Site/Wall.jpg").to_string()), c.uploaded);
  EXPECT_TRUE(logged(std::string("ImageSyncAction] ") + c.log_line)) << c.log_line;
  EXPECT_EQ(state()->mLastSyncWasComplete.load(), !c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedImageUpload,
    ::testing::Values(
        FolderCheckCase{"FolderThere", false, 0, true, false, "upload(DataBundle) upload image -> failure (but parent exists)"},
        FolderCheckCase{"FolderUnknown", false, 2, true, false, "upload(DataBundle) upload image -> failure (but parent exists)"},
        FolderCheckCase{"FolderGoneIsMadeAgain", true, 0, false, true,
                        "upload(DataBundle) upload image -> failure (parent does not exist)"},
        FolderCheckCase{"FolderGoneAndTheDataDirectoryUnknown", true, 3, true, false,
                        "upload(DataBundle) upload image -> failure (parent does not exist)"}),
    [](const ::testing::TestParamInfo<FolderCheckCase>& info) { return std::string(info.param.name); });

TEST_F(ImageSyncerTest, UpdatesRunFirstInTheirPlannedOrder) {
  for (const char* name : {"a", "b", "c", "d"}) library.make_folder(name, name);
  run_done();
  // b and d are newer than their items, a and c are forgotten.
  for (const char* name : {"b", "d"}) {
    SyncStateItem item = *state()->find_item_by_path(Path(name));
    item.mod_time = -1;
    state()->set_item(item);
  }
  state()->remove_items_below(Path("a"));
  state()->remove_items_below(Path("c"));
  calls.clear();
  run_done();
  // The updates first, each part in its planned order.
  Lines want;
  for (const std::string& p : planned_order())
    if (p == "b" || p == "d") want.push_back("progress PUSH_UPDATE " + p);
  for (const std::string& p : planned_order())
    if (p == "a" || p == "c") want.push_back("progress PUSH_NEW " + p);
  Lines got;
  for (const std::string& line : calls.progress()) got.push_back(line.substr(0, line.rfind(' ', line.rfind(' ') - 1)));
  EXPECT_EQ(got, want);
  EXPECT_EQ(progress_numbers(), (Lines{"0/4 0", "1/4 0", "2/4 0", "3/4 0"}));
}

// A changed image is uploaded before anything is deleted: a failed render
// or upload keeps the old image on the server.
TEST_F(ImageSyncerTest, AChangedImageIsReplacedWithoutAGap) {
  fill_library();
  run_done();
  const Path image = sandbox.server() / "Site_1/Wall.jpg";
  write_text_file(image, "old image");
  struct Case {
    std::string name;
    std::function<void()> arrange;
    bool replaced;
  };
  int64_t t = 2000000000;
  const Case cases[] = {
      {"render fails", [&] { renderer.failing = {"Wall"}; }, false},
      {"upload fails", [&] { counting->fail_upload_at = static_cast<int>(counting->uploads.size()) + 1; }, false},
      {"both work", [] {}, true},
  };
  for (const Case& c : cases) {
    touch(wall, ++t);
    renderer.failing.clear();
    counting->fail_upload_at = 0;
    c.arrange();
    run_done();
    EXPECT_EQ(read_text_file(image) != "old image", c.replaced) << c.name;
    EXPECT_TRUE(fs::exists(image.to_string())) << c.name;
    EXPECT_TRUE(counting->deleted_files.empty()) << c.name;
  }
  EXPECT_EQ(items_on_disk().at(2), "Site 1/Roof -> Site_1/Roof.jpg");
  EXPECT_EQ(state()->find_item_by_path(Path("Site 1/Wall"))->mod_time, t);
}

TEST_F(ImageSyncerTest, ARenamedImageLeavesItsOldFileOnlyWhenNoOtherImageTakesIt) {
  fill_library();
  run_done();
  // Wall and Roof swap their names; a third image is renamed to a free name.
  std::shared_ptr<DataBundle> door = library.import_photo(site, "Door");
  run_done();
  ASSERT_EQ(RenameDataBundleLogic(wall, "Swap").rename().status, RenameResult::done);
  ASSERT_EQ(RenameDataBundleLogic(roof, "Wall").rename().status, RenameResult::done);
  DataCache::get_instance().remove_subtree(Path());
  wall = DataBundle::open((library.root() / "Site 1" / "Swap").to_string()).value();
  ASSERT_EQ(RenameDataBundleLogic(wall, "Roof").rename().status, RenameResult::done);
  ASSERT_EQ(RenameDataBundleLogic(door, "Gate").rename().status, RenameResult::done);
  counting->uploads.clear();
  run_done();
  EXPECT_EQ(counting->uploads.size(), 3u);
  EXPECT_EQ(server_tree(), (Lines{"Empty/", "Site_1/", "Site_1/Gate.jpg", "Site_1/Roof.jpg", "Site_1/Wall.jpg"}));
  EXPECT_EQ(counting->deleted_files, std::vector<Path>{Path("Site_1/Door.jpg")});
}

TEST_F(ImageSyncerTest, ARenamedFolderIsMovedOnTheServerAndItsImagesStay) {
  fill_library();
  run_done();
  counting->uploads.clear();
  ASSERT_EQ(RenameFolderLogic(site, "Site 2").rename().status, RenameResult::done);
  run_done();
  EXPECT_EQ(server_tree(), (Lines{"Empty/", "Site_2/", "Site_2/Roof.jpg", "Site_2/Wall.jpg"}));
  EXPECT_EQ(counting->renamed_folders.size(), 1u);
  EXPECT_TRUE(counting->uploads.empty());
  EXPECT_EQ(items_on_disk(), (Lines{"Empty -> Empty", "Site_2 -> Site_2", "Site_2/Roof -> Site_2/Roof.jpg",
                                    "Site_2/Wall -> Site_2/Wall.jpg"}));
  EXPECT_TRUE(state()->mLastSyncWasComplete.load());
}

TEST_F(ImageSyncerTest, ARenamedFolderWhoseNewNameIsTakenOnTheServerIsTakenOver) {
  fill_library();
  run_done();
  fs::create_directories((sandbox.server() / "Site_2").to_string());
  counting->uploads.clear();
  ASSERT_EQ(RenameFolderLogic(site, "Site 2").rename().status, RenameResult::done);
  run_done();
  EXPECT_TRUE(counting->renamed_folders.empty());
  EXPECT_EQ(counting->uploads.size(), 2u);
  EXPECT_EQ(server_tree(), (Lines{"Empty/", "Site_1/", "Site_2/", "Site_2/Roof.jpg", "Site_2/Wall.jpg"}));
  EXPECT_EQ(items_on_disk(), (Lines{"Empty -> Empty", "Site_2 -> Site_2", "Site_2/Roof -> Site_2/Roof.jpg",
                                    "Site_2/Wall -> Site_2/Wall.jpg"}));
  // The next run finds nothing to do.
  counting->uploads.clear();
  counting->exists_calls = 0;
  run_done();
  EXPECT_TRUE(counting->uploads.empty());
  EXPECT_EQ(counting->exists_calls, 0);
}

// The branches of a folder whose server path changed, with the server after each.
struct RenameCase {
  const char* name;
  int unknown_exists;  // which exists call of the second run answers -1 (0: none; 1 is the root check)
  bool fail_rename;    // the rename is refused
  bool old_gone;       // the old server folder was deleted by hand
  Lines tree;
  int errors;
};

class RenamedFolder : public ImageSyncerTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenamedFolder, MeetsTheServer) {
  const RenameCase& c = GetParam();
  site = library.make_folder("Site 1", "Site 1");
  library.import_photo(site, "Wall");
  run_done();
  ASSERT_EQ(RenameFolderLogic(site, "Site 2").rename().status, RenameResult::done);
  if (c.old_gone) fs::remove_all((sandbox.server() / "Site_1").to_string());
  counting->exists_calls = 0;
  counting->unknown_exists_at = c.unknown_exists;
  if (c.fail_rename) counting->fail_rename_folder_at = 1;
  calls.clear();
  run_done();
  EXPECT_EQ(server_tree(), c.tree);
  const Lines lines = calls.get_lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("error", 0) == 0; }),
            c.errors);
  // Nothing went into a folder that is not where it should be.
  if (c.errors) {
    EXPECT_EQ(calls.progress().size(), 1u);
    EXPECT_FALSE(state()->mLastSyncWasComplete.load());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenamedFolder,
    ::testing::Values(RenameCase{"OldFolderGone", 0, false, true, {"Site_2/", "Site_2/Wall.jpg"}, 0},
                      RenameCase{"OldFolderCannotBeChecked", 2, false, false, {"Site_1/", "Site_1/Wall.jpg"}, 1},
                      RenameCase{"NewPathCannotBeChecked", 3, false, false, {"Site_1/", "Site_1/Wall.jpg"}, 1},
                      RenameCase{"RenameRefused", 0, true, false, {"Site_1/", "Site_1/Wall.jpg"}, 1}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.name); });

// A server folder deleted by hand is noticed by the first upload into it and
// filled again in the same run; the failed upload keeps no error.
TEST_F(ImageSyncerTest, AServerFolderDeletedByHandIsFilledAgainInTheSameRun) {
  auto a = library.make_folder("a", "a");
  auto b = library.make_folder("a/b", "b");
  auto c = library.make_folder("a/b/c", "c");
  library.import_photo(c, "Deep");
  library.import_photo(b, "Mid");
  run_done();
  // New images below the vanished folder.
  library.import_photo(c, "New");
  library.import_photo(a, "Top");
  fs::remove_all((sandbox.server() / "a/b").to_string());
  calls.clear();
  run_done();
  EXPECT_EQ(server_tree(), (Lines{"a/", "a/Top.jpg", "a/b/", "a/b/Mid.jpg", "a/b/c/", "a/b/c/Deep.jpg", "a/b/c/New.jpg"}));
  for (const std::string& line : calls.get_lines()) EXPECT_NE(line.rfind("error", 0), 0u) << line;
  EXPECT_TRUE(state()->mLastSyncWasComplete.load());
  EXPECT_TRUE(logged("ImageSyncAction] do_push_new() -> Error_ParentFolderDoesNotExist -> add actions for reuploading folder a/b/c"));
}

TEST_F(ImageSyncerTest, TheDataDirectoryDeletedDuringARunGivesTheInternalError) {
  library.make_folder("First", "First");
  auto top = library.make_folder("Second", "Second");
  calls.on_progress = [&](const Path& item) {
    if (item == Path("Second")) fs::remove_all(sandbox.server().to_string());
  };
  run_done();
  const Lines lines = calls.get_lines();
  ASSERT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("error", 0) == 0; }), 1);
  EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
              return l.find("2215001 Second Second") != std::string::npos || l.find("2215001") != std::string::npos;
            }), lines.end());
  EXPECT_FALSE(state()->mLastSyncWasComplete.load());
}

// A new top-level image whose parent is the data directory itself records its upload error.
TEST_F(ImageSyncerTest, ATopLevelImageWhoseUploadFailsKeepsItsError) {
  std::shared_ptr<ProjectFolder> root = ProjectFolder::open(library.root(), false).value();
  library.import_photo(root, "Loose");
  counting->fail_upload_at = 1;
  run_done();
  const Lines lines = calls.get_lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("error PUSH_NEW Loose", 0) == 0; }), 1);
  EXPECT_TRUE(logged("ImageSyncAction] upload(DataBundle) upload image -> failure (we are already in the root directory)"));
}

// A storage whose existence checks and folder creation disagree: folders
// below the root are made without complaint but never found, and every
// upload fails. Stops failing after many uploads, so that a run without
// the bound on re-planning ends too.
class DisagreeingStorage : public CountingFakeStorage {
 public:
  DisagreeingStorage() : CountingFakeStorage(CloudServerType::Filesystem) {}
  VNResult<bool> exists_with_error(const Path& p) override { return p.empty(); }
  VNErrorPtr create_folder(const Path&) override { return nullptr; }
  VNErrorPtr upload_file(const Path&, const Path&, const std::string&, int64_t, bool, bool) override {
    return ++attempts > 200 ? nullptr : std::make_shared<VNError_InternalError>("refused");
  }
  int attempts = 0;
};

TEST_F(ImageSyncerTest, AFolderIsPlannedAgainAtMostOncePerRun) {
  auto f = library.make_folder("F", "F");
  library.import_photo(f, "x");
  auto disagreeing = std::make_shared<DisagreeingStorage>();
  disagreeing->storage_id = "disagreeing";
  set_current_remote_storage(disagreeing);
  run_done();
  EXPECT_EQ(disagreeing->attempts, 2);
  const Lines lines = calls.get_lines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
              return l.rfind("error PUSH_NEW F/x", 0) == 0 && l.find("F") != std::string::npos;
            }), lines.end());
}

TEST_F(ImageSyncerTest, AStopEndsTheRunningUploadAndStartsNoFurtherAction) {
  fill_library();
  // The stop comes with the first image.
  calls.on_progress = [&](const Path& item) {
    if (item.count_parts() == 2) syncer.request_stop();
  };
  run_done();
  const Lines progress = calls.progress();
  ASSERT_FALSE(progress.empty());
  EXPECT_NE(progress.back().find("Site 1/"), std::string::npos);
  // The stopped upload is not shown as an error.
  for (const std::string& line : calls.get_lines()) EXPECT_NE(line.rfind("error", 0), 0u) << line;
  for (const std::string& entry : server_tree()) EXPECT_EQ(entry.find(".jpg"), std::string::npos) << entry;
  EXPECT_FALSE(state()->mLastSyncWasComplete.load());
  for (const std::string& item : items_on_disk()) EXPECT_EQ(item.find(".jpg"), std::string::npos) << item;
  EXPECT_FALSE(counting->is_abort_requested());
  // The next run goes on where this one stopped.
  calls.on_progress = nullptr;
  run_done();
  EXPECT_EQ(server_tree().size(), 4u);
}

TEST_F(ImageSyncerTest, AStopBeforeTheFirstActionStartsNone) {
  fill_library();
  // The stop arrives while the server root is checked.
  class StopAtRootCheck : public CountingFakeStorage {
   public:
    StopAtRootCheck() : CountingFakeStorage(CloudServerType::Filesystem) {}
    VNResult<bool> exists_with_error(const Path& p) override {
      if (p.empty() && stop) stop();
      return CountingFakeStorage::exists_with_error(p);
    }
    std::function<void()> stop;
  };
  auto stopping = std::make_shared<StopAtRootCheck>();
  stopping->inner = sandbox.storage();
  stopping->storage_id = "image-syncer-test";
  stopping->stop = [&] { syncer.request_stop(); };
  set_current_remote_storage(stopping);
  run_done();
  EXPECT_TRUE(calls.progress().empty());
  EXPECT_TRUE(server_tree().empty());
  EXPECT_FALSE(state()->mLastSyncWasComplete.load());
}

TEST_F(ImageSyncerTest, AStopFromAnotherThreadEndsTheRun) {
  for (int i = 0; i < 6; ++i) library.make_folder("f" + std::to_string(i), "f");
  std::atomic<bool> started{false};
  std::atomic<bool> stopped{false};
  // The first action waits until the other thread has asked for the stop.
  calls.on_progress = [&](const Path&) {
    started.store(true);
    while (!stopped.load()) std::this_thread::yield();
  };
  std::thread stopper([&] {
    while (!started.load()) std::this_thread::yield();
    syncer.request_stop();
    stopped.store(true);
  });
  run_done();
  stopper.join();
  EXPECT_EQ(calls.progress().size(), 1u);
  EXPECT_FALSE(state()->mLastSyncWasComplete.load());
}

TEST_F(ImageSyncerTest, TheOptionsConfineReuploadAndLeaveOutFolders) {
  fill_library();
  options.mUploadRoot = Path("Site 1");
  run_done();
  EXPECT_EQ(server_tree(), (Lines{"Site_1/", "Site_1/Roof.jpg", "Site_1/Wall.jpg"}));
  options.mUploadRoot = Path();
  options.mUploadFoldersWithoutImages = false;
  counting->uploads.clear();
  run_done();
  EXPECT_EQ(server_tree().size(), 3u);
  options.mPathsToReupload = {"Site 1/Wall"};
  run_done();
  ASSERT_EQ(counting->uploads.size(), 1u);
  EXPECT_EQ(counting->uploads[0].remote.to_string(), "Site_1/Wall.jpg");
}

TEST_F(ImageSyncerTest, ResetForgetsTheStateAndGivesNoNotice) {
  fill_library();
  run_done();
  calls.clear();
  EXPECT_EQ(syncer.reset_sync_state(), nullptr);
  EXPECT_TRUE(calls.get_lines().empty());
  EXPECT_EQ(state()->item_count(), 0u);
  EXPECT_FALSE(fs::exists(state()->get_state_file_path()));
  counting->uploads.clear();
  run_done();
  EXPECT_EQ(counting->uploads.size(), 2u);
}

TEST_F(ImageSyncerTest, CollidingNamesGetDistinctServerNamesThatStay) {
  auto f = library.make_folder("F", "F");
  library.import_photo(f, "A B");
  library.import_photo(f, "A_B");
  run_done();
  EXPECT_EQ(server_tree(), (Lines{"F/", "F/A_B-2.jpg", "F/A_B.jpg"}));
  counting->uploads.clear();
  run_done();
  EXPECT_TRUE(counting->uploads.empty());
}

TEST_F(ImageSyncerTest, ANewFolderRenamedBeforeItsFirstUploadGoesUpUnderItsNewName) {
  fill_library();
  ASSERT_EQ(RenameFolderLogic(site, "Site 3").rename().status, RenameResult::done);
  run_done();
  EXPECT_EQ(server_tree(), (Lines{"Empty/", "Site_3/", "Site_3/Roof.jpg", "Site_3/Wall.jpg"}));
}

// A run made on a storage that is not the current one uploads to its own
// only and keeps its state under that storage's key.
TEST_F(ImageSyncerTest, ARunOnAStorageThatIsNotTheCurrentOneUploadsToItsOwnOnly) {
  fill_library();
  auto bystander = std::make_shared<CountingFakeStorage>(CloudServerType::Filesystem);
  bystander->storage_id = "bystander";
  set_current_remote_storage(bystander);
  const std::shared_ptr<OpenGLBackend> no_backend;
  VNResult<ImageSyncStatus> status = [&] {
    ImageSyncRun sync_run(syncer, options, no_backend, counting, ImageLibrary::get_instance());
    VNResult<ImageSyncStatus> ran = sync_run.run();
    EXPECT_EQ(sync_run.finish(), nullptr);
    return ran;
  }();
  ASSERT_FALSE(status.get_error()) << status.get_error()->get_full_message();
  EXPECT_EQ(server_tree(), (Lines{"Empty/", "Site_1/", "Site_1/Roof.jpg", "Site_1/Wall.jpg"}));
  EXPECT_TRUE(SyncStateDatabase::get_sync_state(*SyncStateDatabase::get_sync_state_hash(counting),
                                                SyncModule::ImageUpload)
                  ->mLastSyncWasComplete.load());
  EXPECT_EQ(bystander->listings, 0);
  EXPECT_EQ(bystander->exists_calls, 0);
  EXPECT_EQ(bystander->file_calls.load(), 0);
  EXPECT_TRUE(bystander->uploads.empty());
  EXPECT_TRUE(SyncStateDatabase::get_sync_state(*SyncStateDatabase::get_sync_state_hash(bystander),
                                                SyncModule::ImageUpload)
                  ->get_items()
                  .empty());
}

// A state that cannot be saved is the run's error, also for a run whose
// actions did not all go through (it saves only its last batch): the next
// run would otherwise upload the same images again.
struct UnsavedStateCase {
  const char* name;
  std::set<std::string> failing;  // bundles whose renders fail
};

class UnsavedImageState : public ImageSyncerTest, public ::testing::WithParamInterface<UnsavedStateCase> {};

TEST_P(UnsavedImageState, IsTheRunsError) {
  fill_library();
  renderer.failing = GetParam().failing;
  const fs::path state_file = state()->get_state_file_path();
  VNResult<int32_t> result = [&] {
    SysCalls::Scoped unwritable(files_unwritable_where(state_file.filename().string()));
    return run();
  }();
  ASSERT_TRUE(result.get_error());
  EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotWriteSyncStateFile*>(result.get_error().get()))
      << result.get_error()->get_full_message();
  EXPECT_FALSE(fs::exists(state_file));
  const Lines tree = server_tree();
  EXPECT_NE(std::find(tree.begin(), tree.end(), "Site_1/Roof.jpg"), tree.end());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnsavedImageState,
                         ::testing::Values(UnsavedStateCase{"AllUploaded", {}},
                                           UnsavedStateCase{"AnUploadFailed", {"Wall"}}),
                         [](const ::testing::TestParamInfo<UnsavedStateCase>& info) {
                           return std::string(info.param.name);
                         });

// A failed batch leaves the items unstored until a later save goes through.
TEST_F(ImageSyncerTest, TheSaverReportsAFailedSaveUntilALaterOneGoesThrough) {
  std::shared_ptr<SyncStateDatabase> database = state();
  for (const char* path : {"a", "b"}) {
    SyncStateItem item;
    item.path = item.local_path = item.remote_path = Path(path);
    database->set_item(item);
  }
  const fs::path state_file = database->get_state_file_path();
  ImageSyncStateSaver saver(database, [] { return int64_t{1000}; });
  {
    SysCalls::Scoped unwritable(files_unwritable_where(state_file.filename().string()));
    for (int i = 0; i < ImageSyncStateSaver::kBatchItems; ++i) saver.note_item();
  }
  ASSERT_EQ(saver.get_save_count(), 1);
  EXPECT_FALSE(fs::exists(state_file));
  // Nothing is left to save, but the items are still not stored.
  EXPECT_TRUE(dynamic_cast<const VNError_Cloud_CannotWriteSyncStateFile*>(saver.flush().get()));
  saver.note_item();
  EXPECT_EQ(saver.flush(), nullptr);
  EXPECT_TRUE(fs::exists(state_file));
}

// Saving the whole state per image writes n files of up to n items.
TEST(ImageSyncStateSaver, SavesInBatchesOfItemsOrTime) {
  int64_t now = 1000;
  auto database = std::make_shared<SyncStateDatabase>("saver-test", "/nonexistent/dir/state");
  ImageSyncStateSaver saver(database, [&] { return now; });
  for (int i = 0; i < 120; ++i) saver.note_item();
  EXPECT_EQ(saver.get_save_count(), 2);
  saver.flush();
  EXPECT_EQ(saver.get_save_count(), 3);
  saver.flush();
  EXPECT_EQ(saver.get_save_count(), 3);
  saver.note_item();
  EXPECT_EQ(saver.get_save_count(), 3);
  now += ImageSyncStateSaver::kBatchSeconds;
  saver.note_item();
  EXPECT_EQ(saver.get_save_count(), 4);
}

}  // namespace ImageSyncerTest
