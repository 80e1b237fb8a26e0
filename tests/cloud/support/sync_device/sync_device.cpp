// One library as on a computer of its own, for the two-way sync scenarios:
// a kept settings HOME (its cloud-server directory holds the sync state and
// the incomplete uploads), the test image library over a root, the real
// runner with the real TwoWaySyncer installed, and the backends behind a
// wrapper that prints each storage call.
//
//   sync_device HOME LIBRARY sync TASK.json [FAIL_KIND N [PATH_PART]]
//       one run of the task (a SyncerTask as JSON); prints the calls,
//       "action <action> <path>" as each action starts,
//       "sync-error <action> <path>" per failed action, and last
//       "result ok" or "result error <message>". SIGUSR1 asks for a stop.
//       FAIL_KIND fails the N-th call of that kind; "stall-" before it
//       instead blocks the run after that call, for a kill there.
//   sync_device HOME LIBRARY add FOLDER TITLE   a photo bundle in FOLDER (made
//       when missing, with every folder above it); prints "bundle <folder path>"
//   sync_device HOME LIBRARY fill FOLDERS PER_FOLDER BYTES  that many bundles,
//       their photos padded to BYTES (for the benchmark)
//   sync_device HOME LIBRARY title BUNDLE TITLE  retitles the bundle
//   sync_device HOME LIBRARY delete PATH         deletes a bundle or folder
//   sync_device HOME LIBRARY rename FOLDER TITLE retitles a folder, and so renames it
//   sync_device HOME LIBRARY restore FOLDER     takes a folder back from the deleted entries
//   sync_device HOME LIBRARY describe FOLDER TITLE  gives a folder ("." the
//       library root) a description when it has none, with that title and
//       an access list (anybody, and "ann" who may only read)
//   sync_device HOME LIBRARY show FOLDER   opens a folder as the library
//       browser and the start-up do, which writes its default description
//       when it has none
//   sync_device HOME LIBRARY purge [MINUTES]   removes the deleted entries
//       older than MINUTES (default: the default purge delay) for good, as
//       the start-up does
//   sync_device HOME LIBRARY trash PATH   marks a bundle or folder as deleted,
//       as the library browser's delete does (restore takes it back)
//   sync_device HOME LIBRARY move PATH FOLDER   moves a bundle or folder into
//       FOLDER (made when missing); a taken name gets a free numbered one
//   sync_device HOME LIBRARY element BUNDLE TEXT   an element edit: the
//       bundle's elements become one text box holding TEXT
//   sync_device HOME LIBRARY rotate BUNDLE DEGREES   a photo edit: the photo
//       turned to DEGREES, as the editing tool bar's rotate buttons leave it
//   sync_device HOME LIBRARY list   prints what the library lists, with each
//       entry's deletion state and files, as one JSON array (LibraryListing.h)
//
// With VINDRAL_SYNC_UNLISTABLE set, the folders it names cannot be listed
// (UnlistableFolders.h).
//
// With VINDRAL_SYNC_VANISH set to a part of a server path, a sync removes
// the first file it downloads whose path holds that part from the server
// just before the download: a file removed between listing and download.
//
// The WebDAV password comes from VINDRAL_TEST_WEBDAV_PASSWORD into the fake
// credential store; it never enters a file, a log line or an argument.
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QMetaObject>

#include <nlohmann/json.hpp>

#include "CallPrintingStorage.h"
#include "LibraryListing.h"
#include "UnlistableFolders.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/support/CloudTexts.h"
#include "cloud/sync/CurrentDirectoryTreeModificationTimestamp.h"
#include "cloud/sync/SyncEnumNames.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerBackgroundProcess.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "cloud/sync/SyncerInterfaces.h"
#include "cloud/sync/SyncerTask.h"
#include "cloud/twoway/TwoWaySyncer.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "base/files/FileIO.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/operations/MoveEntityLogic.h"
#include "library/operations/RenameFolderLogic.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/SecurePreferences.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/AccessRights.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FakeSecurePreferences.h"
#include "library/support/SettingsSandbox.h"
#include "library/support/TestImageLibrary.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter.h"

namespace {

// Real backends behind the printing wrapper.
class DeviceStorageFactory : public RemoteStorageFactory {
 public:
  DeviceStorageFactory(std::string fail_kind, int fail_at, std::string fail_path)
      : fail_kind_(std::move(fail_kind)), fail_at_(fail_at), fail_path_(std::move(fail_path)) {}
  std::shared_ptr<RemoteStorage> create_remote_storage(CloudServerType type) const override {
    std::shared_ptr<RemoteStorage> inner;
    if (type == CloudServerType::Filesystem) inner = std::make_shared<RemoteStorage_Filesystem>();
    if (type == CloudServerType::WebDAV) inner = std::make_shared<RemoteStorage_WebDAV>();
    if (!inner) return nullptr;
    return std::make_shared<CallPrintingStorage>(inner, fail_kind_, fail_at_, fail_path_);
  }

 private:
  std::string fail_kind_;
  int fail_at_;
  std::string fail_path_;
};

// Prints what the run reports and ends the event loop with the last task.
class DeviceListener : public SyncerCallbacks {
 public:
  void on_login_error(std::shared_ptr<const VNError> error) override { note(error); }
  void on_error(std::shared_ptr<const VNError> error) override { note(error); }
  void on_sync_error(std::string, Path path, SyncAction action, std::shared_ptr<const VNError> error) override {
    std::printf("sync-error %s %s: %s\n", to_string(action).c_str(), path.to_string().c_str(),
                error ? error->get_full_message().c_str() : "");
    std::fflush(stdout);
  }
  void on_sync_progress(SyncAction action, Path item, int, int, int) override {
    std::printf("action %s %s\n", to_string(action).c_str(), item.to_string().c_str());
    std::fflush(stdout);
  }
  void on_all_sync_tasks_ended() override {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  }
  std::string error;  // the first error; written by the worker before the loop ends

 private:
  void note(const std::shared_ptr<const VNError>& e) {
    if (error.empty()) error = e ? e->get_full_message() : "unknown";
  }
};

int usage() {
  std::fprintf(stderr,
               "usage: sync_device HOME LIBRARY sync TASK.json [FAIL_KIND N [PATH_PART]] | add FOLDER TITLE | "
               "fill FOLDERS PER_FOLDER BYTES | "
               "title BUNDLE TITLE | delete PATH | rename FOLDER TITLE | restore PATH | purge [MINUTES] | trash PATH | "
               "move PATH FOLDER | element BUNDLE TEXT | list\n");
  return 2;
}

int run_sync(const std::string& task_file, const std::string& fail_kind, int fail_at, const std::string& fail_path) {
  FakeSecurePreferences store;
  set_secure_preferences(&store);
  DeviceStorageFactory factory(fail_kind, fail_at, fail_path);
  RemoteStorageFactory::set_instance(&factory);
  set_two_way_syncer(TwoWaySyncer::get_instance());

  std::ifstream in(task_file);
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  auto task = std::make_shared<SyncerTask>();
  if (VNErrorPtr error = task->from_json(json).get_error()) {
    std::printf("result error %s\n", error->get_full_message().c_str());
    return 1;
  }
  if (auto* webdav = dynamic_cast<SyncerServerOptions_WebDAV*>(task->server_options.get())) {
    const char* password = std::getenv("VINDRAL_TEST_WEBDAV_PASSWORD");
    store.entries[{SyncerServerOptions_WebDAV::kCredentialService, webdav->get_credential_key()}] =
        password ? password : "";
    if (VNErrorPtr error = webdav->load_secrets().get_error()) {
      std::printf("result error %s\n", error->get_full_message().c_str());
      return 1;
    }
  }

  // A stop asked for with SIGUSR1, taken on a thread of its own.
  sigset_t stop_signal;
  sigemptyset(&stop_signal);
  sigaddset(&stop_signal, SIGUSR1);
  std::thread([stop_signal] {
    int signal_number = 0;
    if (sigwait(&stop_signal, &signal_number) == 0) {
      std::printf("stop\n");
      std::fflush(stdout);
      SyncerBackgroundProcess::get_instance().request_stop();
    }
  }).detach();

  DeviceListener listener;
  SyncerBackgroundProcess& runner = SyncerBackgroundProcess::get_instance();
  std::shared_ptr<SyncerBackgroundProcess::AccessToken> token = runner.get_access_token();
  runner.add_callbacks(&listener);
  runner.add_sync_task(token, task);
  QCoreApplication::exec();
  runner.remove_callbacks(&listener);
  if (listener.error.empty()) std::printf("result ok\n");
  else std::printf("result error %s\n", listener.error.c_str());
  std::fflush(stdout);
  RemoteStorageFactory::set_instance(nullptr);
  set_secure_preferences(nullptr);
  // The runner and the syncer live on; the process ends here.
  std::_Exit(0);
}

int run_edit(const Path& root, const Path& home, const std::string& command, int argc, char** argv);

std::shared_ptr<ProjectFolder> folder_at(const Path& root, const std::string& rel) {
  const Path path = root / rel;
  if (std::filesystem::exists(path.to_string())) {
    auto opened = ProjectFolder::open(path, true);
    return opened.ok() ? opened.value() : nullptr;
  }
  const Path parent = Path(rel).get_parent();
  if (!parent.empty() && !folder_at(root, parent.to_string())) return nullptr;
  auto made = ProjectFolder::create(path, Path(rel).get_last_part());
  return made.ok() ? made.value() : nullptr;
}

// The bundle or folder at rel below root.
std::shared_ptr<DataEntity> entity_at(const Path& root, const std::string& rel) {
  const Path path = root / rel;
  if (std::filesystem::is_regular_file((path / DataBundle::kAnnotationFileName).to_string())) {
    auto bundle = DataBundle::open(path.to_string());
    return bundle.ok() ? bundle.value() : nullptr;
  }
  auto folder = ProjectFolder::open(path, false);
  return folder.ok() ? folder.value() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Blocked in every thread, taken only by the stop thread.
  sigset_t stop_signal;
  sigemptyset(&stop_signal);
  sigaddset(&stop_signal, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &stop_signal, nullptr);

  if (argc < 4) return usage();
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName("VindralTest");
  QCoreApplication::setApplicationName("vindral-tests");
  const Path home{std::string(argv[1])};
  const Path root{std::string(argv[2])};
  const std::string command = argv[3];
  SettingsSandbox settings(home);
  ScopedCloudTexts texts;
  const UnlistableFolders unlistable;
  std::filesystem::create_directories(root.to_string());
  TestImageLibrary::install().set_root(root);

  // The sync states follow the library's changes, as in the program.
  SyncStateDatabase::init();
  if (command == "sync" && argc >= 5 && argc <= 8 && argc != 6)
    return run_sync(argv[4], argc >= 7 ? argv[5] : "", argc >= 7 ? std::atoi(argv[6]) : 0, argc == 8 ? argv[7] : "");
  const int edited = run_edit(root, home, command, argc, argv);
  // An edit on disk that the library did not announce still counts as a change
  // of the tree; a listing changes nothing.
  if (edited == 0 && command != "list") {
    // As the sync states' library listener does.
    const auto local = CurrentDirectoryTreeModificationTimestamp::get_instance();
    local->update_value(std::max(static_cast<uint64_t>(std::time(nullptr)), local->get_value() + 1));
  }
  return edited;
}

namespace {

int run_edit(const Path& root, const Path& home, const std::string& command, int argc, char** argv) {
  if (command == "add" && argc == 6) {
    std::shared_ptr<ProjectFolder> folder = folder_at(root, argv[4]);
    if (!folder) return 1;
    VNResult<std::shared_ptr<BitmapImage>> image = BitmapImage::create(8, 6, PixelFormat::RGBA8);
    if (!image.ok()) return 1;
    const std::vector<uint8_t> bytes = ImageWriter::create_for_mime_type("image/jpeg")->write(image.value(), nullptr);
    const Path photo = home / "photo.jpg";
    if (!LocalFile::overwrite(photo, bytes).ok()) return 1;
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = folder;
    auto made = logic.import_image_file(photo.to_string(), argv[5]);
    if (!made.ok()) {
      std::fprintf(stderr, "%s\n", made.get_error()->get_full_message().c_str());
      return 1;
    }
    std::printf("bundle %s\n", made.value()->get_path().to_string().c_str());
    return 0;
  }
  if (command == "fill" && argc == 7) {
    // FOLDERS folders of PER_FOLDER bundles whose photos are padded to BYTES.
    const int folders = std::atoi(argv[4]), per_folder = std::atoi(argv[5]);
    const auto bytes_each = static_cast<uintmax_t>(std::atoll(argv[6]));
    VNResult<std::shared_ptr<BitmapImage>> image = BitmapImage::create(8, 6, PixelFormat::RGBA8);
    if (!image.ok()) return 1;
    const std::vector<uint8_t> bytes = ImageWriter::create_for_mime_type("image/jpeg")->write(image.value(), nullptr);
    const Path photo = home / "photo.jpg";
    for (int f = 0; f < folders; ++f) {
      std::shared_ptr<ProjectFolder> folder = folder_at(root, "Site_" + std::to_string(f));
      if (!folder) return 1;
      for (int b = 0; b < per_folder; ++b) {
        if (!LocalFile::overwrite(photo, bytes).ok()) return 1;
        std::filesystem::resize_file(photo.to_string(), std::max<uintmax_t>(bytes_each, bytes.size()));
        CreateDataBundleLogic logic;
        logic.mode = CreateDataBundleLogic::in_folder;
        logic.target_folder = folder;
        if (!logic.import_image_file(photo.to_string(), "Image " + std::to_string(b)).ok()) return 1;
      }
    }
    return 0;
  }
  if (command == "title" && argc == 6) {
    auto bundle = DataBundle::open((root / std::string(argv[4])).to_string());
    if (!bundle.ok()) return 1;
    return bundle.value()->set_title(argv[5]) ? 1 : 0;
  }
  if (command == "delete" && argc == 5) {
    std::error_code error;
    std::filesystem::remove_all((root / std::string(argv[4])).to_string(), error);
    return error ? 1 : 0;
  }
  if (command == "restore" && argc == 5) {
    std::shared_ptr<DataEntity> entity = entity_at(root, argv[4]);
    if (!entity) return 1;
    return entity->set_deletion_timestamp(0) ? 1 : 0;
  }
  if (command == "trash" && argc == 5) {
    std::shared_ptr<DataEntity> entity = entity_at(root, argv[4]);
    return entity && !DeleteFolderLogic::mark_delete_dataEntity(entity) ? 0 : 1;
  }
  if (command == "move" && argc == 6) {
    std::shared_ptr<DataEntity> entity = entity_at(root, argv[4]);
    std::shared_ptr<ProjectFolder> target = folder_at(root, argv[5]);
    if (!entity || !target) return 1;
    MoveEntityLogic logic;
    logic.set_up(entity, target->get_path().to_string());
    logic.conflict_mode = 1;
    if (VNErrorPtr error = logic.do_move()) {
      std::fprintf(stderr, "%s\n", error->get_full_message().c_str());
      return 1;
    }
    return 0;
  }
  if (command == "element" && argc == 6) {
    auto bundle = DataBundle::open((root / std::string(argv[4])).to_string());
    if (!bundle.ok()) return 1;
    const std::string text = argv[5];
    const bool changed = bundle.value()->update_vnm_file([&](VNMFile& vnm) {
      vnm.document()["elements"] = nlohmann::json::array({{{"class", "textbox"},
                                                           {"id", 1},
                                                           {"center", {{"x", 2.0}, {"y", 3.0}}},
                                                           {"width", 120.0},
                                                           {"text", text},
                                                           {"arrows", nlohmann::json::array()}}});
    });
    return changed && !bundle.value()->write_vnm_file() ? 0 : 1;
  }
  if (command == "rotate" && argc == 6) {
    // As the editing tool bar's rotate buttons leave the annotation: the
    // photo's rotation in its background.
    auto bundle = DataBundle::open((root / std::string(argv[4])).to_string());
    if (!bundle.ok()) return 1;
    const double degrees = std::atof(argv[5]);
    const bool changed = bundle.value()->update_vnm_file([&](VNMFile& vnm) {
      nlohmann::json& background = vnm.document()["background"];
      if (!background.is_object()) background = nlohmann::json::object();
      background["rotation"] = degrees;
    });
    return changed && !bundle.value()->write_vnm_file() ? 0 : 1;
  }
  if (command == "list" && argc == 4) {
    // A name that is not UTF-8 is listed with U+FFFD in place of its bad bytes.
    std::printf("%s\n", list_library(root).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return 0;
  }
  if (command == "describe" && argc == 6) {
    const std::string rel = argv[4];
    auto folder = ProjectFolder::open(rel == "." ? root : root / rel, true);
    if (!folder.ok()) return 1;
    folder.value()->set_access_rights(AccessRights({{"anybody", true, true}, {"ann", true, false}}));
    return folder.value()->set_title(argv[5]) ? 1 : 0;
  }
  if (command == "show" && argc == 5) {
    const std::string rel = argv[4];
    return ProjectFolder::open(rel == "." ? root : root / rel, true).ok() ? 0 : 1;
  }
  if (command == "purge" && (argc == 4 || argc == 5)) {
    ImageLibrary& library = TestImageLibrary::install();
    DeleteFolderLogic::install_final_removal(library);
    const int32_t minutes = argc == 5 ? static_cast<int32_t>(std::strtol(argv[4], nullptr, 10)) : kDefaultPurgeDelayMinutes;
    if (VNErrorPtr error = library.purge_deleted_entries(minutes)) {
      std::fprintf(stderr, "%s\n", error->get_full_message().c_str());
      return 1;
    }
    return 0;
  }
  if (command == "rename" && argc == 6) {
    auto folder = ProjectFolder::open(root / std::string(argv[4]), false);
    if (!folder.ok()) return 1;
    RenameFolderLogic logic(folder.value(), argv[5]);
    return logic.rename().status == RenameResult::done ? 0 : 1;
  }
  return usage();
}

}  // namespace
