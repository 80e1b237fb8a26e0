/*
 * Carries out one device command and turns its outcome into an exit status: 0 for done, 1 for
 * failed, 2 for wrong usage. run() sets up the device's scope, then sends a sync to run_sync and
 * run_task and anything else down a chain of edit handlers, each passing on what it does not know.
 * A sync is handed to the background runner while the calling thread waits in a Qt event loop; the
 * listener prints the reports and ends that loop. A successful edit finally moves the library's
 * tree time forward, so that it counts as a change.
 */
#include "DeviceCommand.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <QEventLoop>
#include <QMetaObject>

#include <nlohmann/json.hpp>

#include "CallPrintingStorage.h"
#include "DeviceScope.h"
#include "UnlistableFolders.h"
#include "LibraryListing.h"
#include "base/files/FileIO.h"
#include "cloud/filesystem/RemoteStorage_Filesystem.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/sync/CurrentDirectoryTreeModificationTimestamp.h"
#include "cloud/sync/SyncEnumNames.h"
#include "cloud/sync/SyncerBackgroundProcess.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "cloud/sync/SyncerInterfaces.h"
#include "cloud/sync/SyncerTask.h"
#include "cloud/twoway/TwoWaySyncer.h"
#include "cloud/webdav/RemoteStorage_WebDAV.h"
#include "cloud/webdav/SyncerServerOptions_WebDAV.h"
#include "editcore/document/VNMFile.h"
#include "library/operations/CreateDataBundleLogic.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/operations/MoveEntityLogic.h"
#include "library/operations/RenameFolderLogic.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/SecurePreferences.h"
#include "library/storage/AccessRights.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"
#include "library/support/FakeSecurePreferences.h"
#include "library/support/TestImageLibrary.h"
#include "media/image/BitmapImage.h"
#include "media/image/ImageWriter.h"

namespace {

using Args = std::vector<std::string>;

// What an edit of one kind answers for a command of another.
const int kNotThisKind = -1;

// Real backends behind the printing wrapper.
class DeviceStorageFactory : public RemoteStorageFactory {
 public:
  // The fail arguments go unchanged to each CallPrintingStorage this factory makes; an empty kind
  // and 0 are what a sync without them passes.
  DeviceStorageFactory(CallPrintingStorage::Printer print, std::string fail_kind, int fail_at, std::string fail_path)
      : print_(std::move(print)),
        fail_kind_(std::move(fail_kind)),
        fail_at_(fail_at),
        fail_path_(std::move(fail_path)) {}
  // Each call makes a new backend with a wrapper of its own, so nothing is shared between two
  // storages but the printer's target. A type other than the two below gives null.
  std::shared_ptr<RemoteStorage> create_remote_storage(CloudServerType type) const override {
    std::shared_ptr<RemoteStorage> inner;
    if (type == CloudServerType::Filesystem) inner = std::make_shared<RemoteStorage_Filesystem>();
    if (type == CloudServerType::WebDAV) inner = std::make_shared<RemoteStorage_WebDAV>();
    if (!inner) return nullptr;
    return std::make_shared<CallPrintingStorage>(print_, inner, fail_kind_, fail_at_, fail_path_);
  }

 private:
  CallPrintingStorage::Printer print_;
  std::string fail_kind_;
  int fail_at_;
  std::string fail_path_;
};

// Prints what the run reports and ends the event loop with the last task.
class DeviceListener : public SyncerCallbacks {
 public:
  DeviceListener(DeviceCommand& command, QEventLoop& loop) : command_(command), loop_(loop) {}
  void on_login_error(std::shared_ptr<const VNError> error) override { note(error); }
  void on_error(std::shared_ptr<const VNError> error) override { note(error); }
  // An item's error is printed but not kept in `error`, so a run with sync-error lines can still
  // end with "result ok".
  void on_sync_error(std::string, Path path, SyncAction action, std::shared_ptr<const VNError> error) override {
    command_.print("sync-error " + to_string(action) + " " + path.to_string() + ": " +
                   (error ? error->get_full_message() : ""));
  }
  void on_conflict_copy(std::string, Path path, SyncAction action, std::string copy) override {
    command_.print("conflict-copy " + to_string(action) + " " + path.to_string() + ": " + copy);
  }
  void on_sync_progress(SyncAction action, Path item, int, int, int) override {
    command_.print("action " + to_string(action) + " " + item.to_string());
  }
  void on_all_sync_tasks_ended() override {
    QEventLoop* loop = &loop_;
    // Queued, so that quit() runs in the loop's own thread and not in the reporting one. It also
    // covers a run that ends before exec() is entered: a direct quit() would then be lost, while
    // the posted call waits until the loop runs. The lambda holds the loop and not the listener.
    QMetaObject::invokeMethod(loop, [loop] { loop->quit(); }, Qt::QueuedConnection);
  }
  std::string error;  // the first error; written by the worker before the loop ends

 private:
  void note(const std::shared_ptr<const VNError>& e) {
    // Later errors are dropped. A null error still needs some text, because run_task reads an
    // empty string as success.
    if (error.empty()) error = e ? e->get_full_message() : "unknown";
  }
  DeviceCommand& command_;
  QEventLoop& loop_;
};

// A stop asked for with SIGUSR1, taken on a thread of its own.
void stop_on_signal(DeviceCommand& command) {
  // sigwait takes the signal only if it is blocked in every thread; otherwise SIGUSR1's default
  // action could end the process. The detached thread keeps a reference to the command, which
  // therefore has to live as long as the thread may wait. It takes one signal and then ends.
  sigset_t stop_signal;
  sigemptyset(&stop_signal);
  sigaddset(&stop_signal, SIGUSR1);
  std::thread([stop_signal, &command] {
    int signal_number = 0;
    if (sigwait(&stop_signal, &signal_number) == 0) {
      command.print("stop");
      SyncerBackgroundProcess::get_instance().request_stop();
    }
  }).detach();
}

// Opens the folder at rel, or makes it together with its missing parents. With only "A" present,
// "A/B/C" recurses to "A/B" and then to "A", which opens; "A/B" and "A/B/C" are then created on
// the way back, each titled with its last path part. Null when one of them cannot be opened or
// created.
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
  // The annotation file decides the kind: a directory holding one is opened as a bundle, any other
  // path as a folder. Unlike folder_at, nothing is created here; null means it could not be
  // opened.
  if (std::filesystem::is_regular_file((path / DataBundle::kAnnotationFileName).to_string())) {
    auto bundle = DataBundle::open(path.to_string());
    return bundle.ok() ? bundle.value() : nullptr;
  }
  auto folder = ProjectFolder::open(path, false);
  return folder.ok() ? folder.value() : nullptr;
}

// The bytes of a small JPEG photo.
VNResult<std::vector<uint8_t>> photo_bytes() {
  VNResult<std::shared_ptr<BitmapImage>> image = BitmapImage::create(8, 6, PixelFormat::RGBA8);
  if (!image.ok()) return image.get_error();
  return ImageWriter::create_for_mime_type("image/jpeg")->write(image.value(), nullptr);
}

}  // namespace

void DeviceCommand::print(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  out_ << line << '\n' << std::flush;
}

int DeviceCommand::usage() {
  std::fprintf(stderr,
               "usage: sync_device HOME LIBRARY sync TASK.json [FAIL_KIND N [PATH_PART]] | add FOLDER TITLE | "
               "fill FOLDERS PER_FOLDER BYTES | "
               "title BUNDLE TITLE | delete PATH | rename FOLDER TITLE | restore PATH | purge [MINUTES] | trash PATH | "
               "move PATH FOLDER | element BUNDLE TEXT | rotate BUNDLE DEGREES | list\n");
  return 2;
}

int DeviceCommand::run(const Args& args, const Args& env) {
  if (args.size() < 3) return usage();
  // Declared before the unlistable folders, so it is destroyed after them, and every return below,
  // from a sync or an edit, has the device's settings put back.
  DeviceScope scope(Path(args[0]), Path(args[1]), env);
  // Read from the step's environment, which the scope has set.
  const UnlistableFolders unlistable;
  const std::string& command = args[2];
  // The sizes allowed are 4 (no failure), 6 (FAIL_KIND and N) and 7 (PATH_PART too). With 5 the
  // kind has no number; such a call falls through the edit handlers to usage().
  if (command == "sync" && args.size() >= 4 && args.size() <= 7 && args.size() != 5) {
    const int status = run_sync(args, scope.secure_store);
    if (status == 0 && end_process_after_sync) {
      // _Exit runs no destructors and flushes no streams, hence the flush. The lock keeps the stop
      // thread from being in the middle of a line when the process ends; it is never released.
      std::lock_guard<std::mutex> lock(mutex_);
      out_.flush();
      std::_Exit(0);
    }
    return status;
  }
  const int edited = run_edit(args);
  // An edit on disk that the library did not announce still counts as a change
  // of the tree; a listing changes nothing.
  if (edited == 0 && command != "list") {
    // As the sync states' library listener does.
    const auto local = CurrentDirectoryTreeModificationTimestamp::get_instance();
    // The new time is always above the old one, even for two edits in one second: with 1000 stored
    // and the clock at 1000 it becomes 1001, with the clock at 1007 it becomes 1007. This has to
    // happen while the scope lives, since the time belongs to the library root in force.
    local->update_value(std::max(static_cast<uint64_t>(std::time(nullptr)), local->get_value() + 1));
  }
  return edited;
}

int DeviceCommand::run_sync(const Args& args, FakeSecurePreferences& store) {
  const std::string fail_kind = args.size() >= 6 ? args[4] : "";
  const int fail_at = args.size() >= 6 ? std::atoi(args[5].c_str()) : 0;
  const std::string fail_path = args.size() == 7 ? args[6] : "";
  // Installed before run_task, which puts the WebDAV password into this same store and then loads
  // the task's secrets.
  set_secure_preferences(&store);
  // The task's server options are read by the backend the factory makes.
  DeviceStorageFactory factory([this](const std::string& line) { print(line); }, fail_kind, fail_at, fail_path);
  // The factory lives in this stack frame and its printer captures this object, so the global
  // pointer to it must be cleared again before returning.
  RemoteStorageFactory::set_instance(&factory);
  const VNErrorPtr failed = run_task(args[3], store);
  // Set only when the task could not be started. Errors during the run have been printed by
  // run_task as its own result line and leave the status at 0.
  if (failed) print("result error " + failed->get_full_message());
  set_current_remote_storage(nullptr);
  RemoteStorageFactory::set_instance(nullptr);
  set_secure_preferences(nullptr);
  return failed ? 1 : 0;
}

VNErrorPtr DeviceCommand::run_task(const std::string& task_file, FakeSecurePreferences& store) {
  std::ifstream in(task_file);
  // Parsing with exceptions off: a missing or malformed file does not throw here but reaches
  // from_json as a discarded value.
  const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  auto task = std::make_shared<SyncerTask>();
  if (VNErrorPtr error = task->from_json(json).get_error()) return error;
  // Tasks for another kind of server, or without options, give null here and need no password.
  if (auto* webdav = dynamic_cast<SyncerServerOptions_WebDAV*>(task->server_options.get())) {
    const char* password = std::getenv("VINDRAL_TEST_WEBDAV_PASSWORD");
    // The entry has to be there before load_secrets is called. An unset variable is stored as an
    // empty password.
    store.entries[{SyncerServerOptions_WebDAV::kCredentialService, webdav->get_credential_key()}] =
        password ? password : "";
    if (VNErrorPtr error = webdav->load_secrets().get_error()) return error;
  }
  // A syncer of the run's own, as a fresh process has.
  set_two_way_syncer(std::make_shared<TwoWaySyncer>());
  // The member flag hides the function of the same name, hence the leading "::".
  if (stop_on_signal) ::stop_on_signal(*this);

  // The loop is declared before the listener that refers to it, and the listener is registered
  // before the task is added, so that no report, not even the last one, is missed.
  QEventLoop loop;
  DeviceListener listener(*this, loop);
  SyncerBackgroundProcess& runner = SyncerBackgroundProcess::get_instance();
  std::shared_ptr<SyncerBackgroundProcess::AccessToken> token = runner.get_access_token();
  runner.add_callbacks(&listener);
  runner.add_sync_task(token, task);
  // Blocks until on_all_sync_tasks_ended has posted its quit; `error` is read only after that.
  loop.exec();
  // The runner outlives this function and the listener does not, so it must be taken off before
  // returning.
  runner.remove_callbacks(&listener);
  token.reset();
  print(listener.error.empty() ? "result ok" : "result error " + listener.error);
  set_two_way_syncer(nullptr);
  // Null means that the task ran, even if the line above reported an error.
  return nullptr;
}

int DeviceCommand::run_edit(const Args& args) {
  const Path home(args[0]), root(args[1]);
  const std::string& command = args[2];
  // Counts HOME, LIBRARY and the command too, so a command with two arguments of its own has n ==
  // 5.
  const size_t n = args.size();
  if (command == "add" && n == 5) {
    std::shared_ptr<ProjectFolder> folder = folder_at(root, args[3]);
    if (!folder) return 1;
    VNResult<std::vector<uint8_t>> bytes = photo_bytes();
    // The photo is staged under HOME and reaches the library by an ordinary import, as a user's
    // picture would.
    const Path photo = home / "photo.jpg";
    if (!bytes.ok() || !LocalFile::overwrite(photo, bytes.value()).ok()) return 1;
    CreateDataBundleLogic logic;
    logic.mode = CreateDataBundleLogic::in_folder;
    logic.target_folder = folder;
    auto made = logic.import_image_file(photo.to_string(), args[4]);
    if (!made.ok()) {
      std::fprintf(stderr, "%s\n", made.get_error()->get_full_message().c_str());
      return 1;
    }
    print("bundle " + made.value()->get_path().to_string());
    return 0;
  }
  if (command == "fill" && n == 6) {
    // FOLDERS folders of PER_FOLDER bundles whose photos are padded to BYTES.
    const int folders = std::atoi(args[3].c_str()), per_folder = std::atoi(args[4].c_str());
    const auto bytes_each = static_cast<uintmax_t>(std::atoll(args[5].c_str()));
    VNResult<std::vector<uint8_t>> bytes = photo_bytes();
    if (!bytes.ok()) return 1;
    const Path photo = home / "photo.jpg";
    for (int f = 0; f < folders; ++f) {
      // folder_at reuses a folder that exists, so a second fill adds its bundles to the same
      // Site_0, Site_1 and so on.
      std::shared_ptr<ProjectFolder> folder = folder_at(root, "Site_" + std::to_string(f));
      if (!folder) return 1;
      for (int b = 0; b < per_folder; ++b) {
        // Written anew for each bundle, so that every import finds a whole photo whatever the one
        // before did with the file.
        if (!LocalFile::overwrite(photo, bytes.value()).ok()) return 1;
        // Grows the file with zero bytes after the image data and never cuts into the JPEG. For a
        // photo of 700 bytes, BYTES 5000 adds 4300 zeros and BYTES 100 leaves it at 700.
        std::filesystem::resize_file(photo.to_string(), std::max<uintmax_t>(bytes_each, bytes.value().size()));
        CreateDataBundleLogic logic;
        logic.mode = CreateDataBundleLogic::in_folder;
        logic.target_folder = folder;
        if (!logic.import_image_file(photo.to_string(), "Image " + std::to_string(b)).ok()) return 1;
      }
    }
    return 0;
  }
  if (command == "list" && n == 3) {
    // A name that is not UTF-8 is listed with U+FFFD in place of its bad bytes.
    print(list_library(root).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return 0;
  }
  // The sentinel is -1 because 0, 1 and 2 are real statuses; a bundle edit that failed with 1 must
  // not go on to the folder commands.
  const int bundle_edit = run_bundle_edit(args);
  return bundle_edit != kNotThisKind ? bundle_edit : run_folder_edit(args);
}

int DeviceCommand::run_bundle_edit(const Args& args) {
  const Path root(args[1]);
  const std::string& command = args[2];
  const size_t n = args.size();
  if (command == "title" && n == 5) {
    auto bundle = DataBundle::open((root / args[3]).to_string());
    if (!bundle.ok()) return 1;
    // The library's setters return an error or null, so a non-null result becomes status 1.
    return bundle.value()->set_title(args[4]) ? 1 : 0;
  }
  if (command == "element" && n == 5) {
    auto bundle = DataBundle::open((root / args[3]).to_string());
    if (!bundle.ok()) return 1;
    const std::string& text = args[4];
    const bool changed = bundle.value()->update_vnm_file([&](VNMFile& vnm) {
      // Replaces the whole list: whatever elements the bundle had are gone, and a repeated command
      // leaves one text box, not two.
      vnm.document()["elements"] = nlohmann::json::array({{{"class", "textbox"},
                                                           {"id", 1},
                                                           {"center", {{"x", 2.0}, {"y", 3.0}}},
                                                           {"width", 120.0},
                                                           {"text", text},
                                                           {"arrows", nlohmann::json::array()}}});
    });
    // The file is written only if the update returned true; status 0 needs both the update and the
    // write.
    return changed && !bundle.value()->write_vnm_file() ? 0 : 1;
  }
  if (command == "rotate" && n == 5) {
    // As the editing tool bar's rotate buttons leave the annotation: the
    // photo's rotation in its background.
    auto bundle = DataBundle::open((root / args[3]).to_string());
    if (!bundle.ok()) return 1;
    const double degrees = std::atof(args[4].c_str());
    const bool changed = bundle.value()->update_vnm_file([&](VNMFile& vnm) {
      nlohmann::json& background = vnm.document()["background"];
      // Indexing a missing "background" yields null, which becomes an object here. One that exists
      // keeps its other keys. The angle is set, not added: rotating by 90 twice leaves 90.
      if (!background.is_object()) background = nlohmann::json::object();
      background["rotation"] = degrees;
    });
    return changed && !bundle.value()->write_vnm_file() ? 0 : 1;
  }
  if (command == "delete" && n == 4) {
    std::error_code error;
    // Removes the files directly, without the deletion mark that "trash" leaves. A path that does
    // not exist is no error for remove_all, so it gives 0.
    std::filesystem::remove_all((root / args[3]).to_string(), error);
    return error ? 1 : 0;
  }
  if (command == "restore" && n == 4) {
    std::shared_ptr<DataEntity> entity = entity_at(root, args[3]);
    if (!entity) return 1;
    // A deletion time of 0 is what the listing shows as not marked.
    return entity->set_deletion_timestamp(0) ? 1 : 0;
  }
  if (command == "trash" && n == 4) {
    std::shared_ptr<DataEntity> entity = entity_at(root, args[3]);
    return entity && !DeleteFolderLogic::mark_delete_dataEntity(entity) ? 0 : 1;
  }
  if (command == "move" && n == 5) {
    std::shared_ptr<DataEntity> entity = entity_at(root, args[3]);
    // The target folder is made when missing, parents included; the entity to move has to exist.
    std::shared_ptr<ProjectFolder> target = folder_at(root, args[4]);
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
  return kNotThisKind;
}

int DeviceCommand::run_folder_edit(const Args& args) {
  const Path root(args[1]);
  const std::string& command = args[2];
  const size_t n = args.size();
  if (command == "describe" && n == 5) {
    const std::string& rel = args[3];
    // "." names the library root itself, which has no path below the root.
    auto folder = ProjectFolder::open(rel == "." ? root : root / rel, true);
    if (!folder.ok()) return 1;
    folder.value()->set_access_rights(AccessRights({{"anybody", true, true}, {"ann", true, false}}));
    return folder.value()->set_title(args[4]) ? 1 : 0;
  }
  if (command == "show" && n == 4) {
    const std::string& rel = args[3];
    // Changes nothing itself; the status tells whether the folder can be opened.
    return ProjectFolder::open(rel == "." ? root : root / rel, true).ok() ? 0 : 1;
  }
  if (command == "purge" && (n == 3 || n == 4)) {
    ImageLibrary& library = TestImageLibrary::install();
    // Must come before the purge on the next lines. It stays on the library until the scope's
    // destructor takes it off.
    DeleteFolderLogic::install_final_removal(library);
    const int32_t minutes =
        n == 4 ? static_cast<int32_t>(std::strtol(args[3].c_str(), nullptr, 10)) : kDefaultPurgeDelayMinutes;
    if (VNErrorPtr error = library.purge_deleted_entries(minutes)) {
      std::fprintf(stderr, "%s\n", error->get_full_message().c_str());
      return 1;
    }
    return 0;
  }
  if (command == "rename" && n == 5) {
    // Opened and not made: renaming a folder that is missing gives 1.
    auto folder = ProjectFolder::open(root / args[3], false);
    if (!folder.ok()) return 1;
    RenameFolderLogic logic(folder.value(), args[4]);
    // Any outcome other than done counts as a failure.
    return logic.rename().status == RenameResult::done ? 0 : 1;
  }
  // The end of the chain: an unknown command and a known one with the wrong number of arguments
  // both arrive here. The status 2 also keeps run() from moving the tree time.
  return usage();
}
