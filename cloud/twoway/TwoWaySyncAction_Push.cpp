// Pushing a library entry to the server. A new entry is built under an
// unfinished-upload name and gets its real name only when all its files are
// there; an update writes over the server's files in place.
#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>
#include <filesystem>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"
#include "base/locks/VNLock.h"
#include "base/logging/Logging.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotRenameFolder.h"
#include "cloud/storage/VNError_Cloud_RemoteFolderDoesNotExist.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/twoway/SyncActionPool.h"
#include "cloud/twoway/TwoWaySyncAction.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ImageLibrary.h"

namespace {

constexpr const char* kPushTag = "SyncActionCPP";
constexpr int kMaxPushNameTries = 1000;

bool has_file_named(const SyncEntity& entity, const std::string& name) {
  return std::any_of(entity.mFiles.begin(), entity.mFiles.end(),
                     [&](const SyncEntityFile& f) { return f.mFilename == name; });
}

// A library file's name on the server: a bundle's annotation is
// annotation.vnm there, whatever the library calls it.
std::string server_name_of(const SyncEntity& local, const SyncEntityFile& file) {
  return local.mType == SyncEntity::kTypeDataBundle && file.mMime == SyncEntity::kAnnotationMime
             ? std::string(DataBundle::kAnnotationFileName)
             : file.mFilename;
}

bool sends_file_named(const SyncEntity& local, const std::string& name) {
  return std::any_of(local.mFiles.begin(), local.mFiles.end(),
                     [&](const SyncEntityFile& f) { return server_name_of(local, f) == name; });
}

}  // namespace

VNResult<Path> TwoWaySyncAction::find_unique_remote_filename(const Path& candidate, const std::string& prefix,
                                                             RemoteStorage& storage) {
  UniqueFilenameGenerator_AppendNumber generator;
  std::string base = candidate.get_last_part();
  generator.set_base_name(base, false);
  const Path parent = candidate.get_parent();
  for (int tries = 0; tries < kMaxPushNameTries; ++tries) {
    const std::string name = generator.get_name();
    const std::string line = "push(new) find unique remote filename (" + name + ")";
    log_info(kPushTag, Logging::Sync, line);
    const Path path = parent / name;
    log_info(kPushTag, Logging::Sync, "check existence of " + path.to_string());
    const VNResult<bool> found = storage.exists_with_error(path);
    if (!found.ok()) {
      log_error(kPushTag, Logging::Sync, line + " -> failure");
      return VNResult<Path>(RemoteStorage::cannot_tell_exists(parent, found.get_error()));
    }
    if (found.value()) {
      generator.next();
      log_info(kPushTag, Logging::Sync, line + " -> already exists");
      continue;
    }
    // A free name is the usual outcome, not a fault.
    log_info(kPushTag, Logging::Sync, line + " -> does not exist (0)");
    if (prefix.empty()) return VNResult<Path>(path);
    const Path temporary = parent / (prefix + name);
    log_info(kPushTag, Logging::Sync, "check existence of " + temporary.to_string());
    const VNResult<bool> leftover = storage.exists_with_error(temporary);
    if (!leftover.ok()) {
      log_error(kPushTag, Logging::Sync, line + " -> failure with incomplete prefix");
      return VNResult<Path>(RemoteStorage::cannot_tell_exists(parent, leftover.get_error()));
    }
    if (!leftover.value()) {
      log_info(kPushTag, Logging::Sync, line + " -> does not exist (0)");
      return VNResult<Path>(path);
    }
    // An interrupted earlier push of this device is in the way; another
    // system's folder of that name may hold its own files, so it stays.
    const std::vector<std::string> own = IncompleteServerFiles::entries_of_open_list();
    if (std::find(own.begin(), own.end(), temporary.to_string()) != own.end() && !storage.delete_folder(temporary)) {
      IncompleteServerFiles::remove(temporary.to_string());
      return VNResult<Path>(path);
    }
    generator.next();
    log_info(kPushTag, Logging::Sync, line + " -> already exists with incomplete prefix");
  }
  return VNResult<Path>(std::make_shared<VNError_Files_CannotGenerateUniqueFilename>(parent.to_string()));
}

bool TwoWaySyncAction::fail(const VNErrorPtr& error, const std::string& line) {
  mErrors.push_back(error);
  if (!line.empty()) log_error(kPushTag, Logging::Sync, line);
  return false;
}

bool TwoWaySyncAction::do_push(SyncActionPool& pool, SyncEntityTree& remote, bool update) {
  if (update) soft_assert(static_cast<bool>(mRemote), "TwoWaySyncAction", "30");
  if (!mLocal || (update && !mRemote)) return fail(std::make_shared<VNError_InternalError>("a push without its entities"), "");
  const std::shared_ptr<SyncStateDatabase> state = active_sync_state("TwoWaySyncAction::do_push");
  if (!state) return false;
  const std::shared_ptr<RemoteStorage> storage = pool.get_storage();
  if (!storage) return fail(std::make_shared<VNError_InternalError>("no current remote storage"), "");
  ImageLibrary* library = ImageLibrary::get_instance();
  const Path full = Path::join(library ? library->get_root_directory() : Path(), mLocal->mPath);
  log_info(kPushTag, Logging::Sync, "push (" + full.to_string() + ")");

  Path folder;  // the entry's server folder
  std::optional<Path> temporary;
  if (!mLocal->mPath.empty()) {
    const Path local_parent = mLocal->mPath.get_parent();
    const Path remote_parent = pool.get_remote_path(local_parent);
    log_info(kPushTag, Logging::Sync,
             "push() localParent=" + local_parent.to_string() + " remoteParent=" + remote_parent.to_string());
    const std::string valid = make_valid_filename(
        mLocal->mPath.get_last_part(), filename_rules_for_server_type(static_cast<int>(storage->get_type())), 1);
    if (!update) {
      VNResult<Path> free = find_unique_remote_filename(remote_parent / valid, kIncompleteUploadPrefix, *storage);
      if (!free.ok()) return fail(free.get_error(), "");
      temporary = remote_parent / (std::string(kIncompleteUploadPrefix) + free.value().get_last_part());
      const std::string line = "create entity folder (" + temporary->to_string() + ")";
      log_info(kPushTag, Logging::Sync, line);
      // Listed first: only a listed leftover of a killed run is ever deleted.
      IncompleteServerFiles::add(temporary->to_string());
      if (VNErrorPtr failed = storage->create_folder(*temporary)) {
        IncompleteServerFiles::remove(temporary->to_string());
        return fail(failed, line + " -> failure");
      }
      log_info(kPushTag, Logging::Sync, line + " -> success");
      folder = *temporary;
    } else if (mRemote->mPath.get_last_part() == mLocal->mPath.get_last_part()) {
      log_info(kPushTag, Logging::Sync, "remote folder exists");
      folder = pool.get_remote_path(mLocal->mPath);
    } else {
      // The entry got a new name locally: move the server folder along,
      // unless a folder of the new name is there already.
      const Path source = remote_parent / mRemote->mPath.get_last_part();
      const Path target = remote_parent / valid;
      const VNResult<bool> source_found = storage->exists_with_error(source);
      if (!source_found.ok())
        return fail(RemoteStorage::cannot_tell_exists(remote_parent, source_found.get_error()),
                    "check whether source folder exists on server (" + source.to_string() + ") -> failure");
      if (!source_found.value()) {
        auto error = std::make_shared<VNError_Cloud_CannotRenameFolder>(source.to_string());
        error->set_cause(std::make_shared<VNError_Cloud_RemoteFolderDoesNotExist>(source.to_string()));
        return fail(error, "check whether source folder exists on server (" + source.to_string() + ") -> does not exist");
      }
      const std::string check = "checking whether target folder exists " + target.to_string();
      const VNResult<bool> target_found = storage->exists_with_error(target);
      if (!target_found.ok()) {
        return fail(RemoteStorage::cannot_tell_exists(remote_parent, target_found.get_error()), check + " -> failure");
      } else if (target_found.value()) {
        log_info(kPushTag, Logging::Sync, check + " -> exists, keep the old name");
        folder = source;
      } else {
        if (!rename_server_entry(pool, remote, *state, source, target, kPushTag, "rename existing remote folder"))
          return false;
        folder = target;
      }
    }
  }

  for (const SyncEntityFile& file : mLocal->mFiles) {
    const std::string name = server_name_of(*mLocal, file);
    const std::string line = "upload " + file.mFilename;
    log_info(kPushTag, Logging::Sync, line);
    if (update && !file.mUpdate && has_file_named(*mRemote, name)) {
      log_info(kPushTag, Logging::Sync, line + " -> already on server or no update required");
      continue;
    }
    const Path local_file = full / file.mFilename;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(local_file.to_string(), ec);
    if (VNErrorPtr failed = pool.check_before_transfer()) return fail(failed, line + " -> failure");
    if (VNErrorPtr failed = storage->upload_file(folder / name, local_file, file.mMime,
                                                 ec ? 0 : static_cast<int64_t>(size), false, true))
      return fail(failed, line + " -> failure");
    log_info(kPushTag, Logging::Sync, line + " -> success");
  }

  if (update) {
    for (const SyncEntityFile& file : mRemote->mFiles) {
      // An annotation under another name goes too: one annotation a bundle.
      if (sends_file_named(*mLocal, file.mFilename)) continue;
      // Only a description can replace a description.
      if (file.mMime == SyncEntity::kFolderDescriptionMime && !mLocal->mHasIFD) continue;
      const Path obsolete = folder / file.mFilename;
      const std::string line = "delete obsolete file " + obsolete.to_string();
      log_info(kPushTag, Logging::Sync, line);
      if (VNErrorPtr failed = storage->delete_file(obsolete)) return fail(failed, line + " -> failure");
      log_info(kPushTag, Logging::Sync, line + " -> success");
    }
  }

  if (temporary) {
    const Path final_folder =
        temporary->get_parent() / temporary->get_last_part().substr(std::char_traits<char>::length(kIncompleteUploadPrefix));
    const std::string line = "rename to final name: " + temporary->to_string() + " -> " + final_folder.to_string();
    log_info(kPushTag, Logging::Sync, line);
    // On failure the temporary folder stays listed, so the next run's clean-up takes it.
    if (VNErrorPtr failed = storage->rename_folder(*temporary, final_folder)) return fail(failed, line + " -> failure");
    log_info(kPushTag, Logging::Sync, line + " -> success");
    IncompleteServerFiles::remove(temporary->to_string());
    folder = final_folder;
    mRemote = std::make_shared<SyncEntity>();
    mRemote->mPath = folder;
    // The entries below find their server folder through the new entity.
    pool.note_entities_replaced();
  }

  mLock.reset();
  SyncStateItem item;
  item.mod_time = mLocal->mTimestamp;
  item.path = mLocal->mPath;
  item.local_path = mLocal->mPath;
  item.remote_path = folder;
  item.last_sync = state->record_time();
  item.id = mLocal->mId;
  record_pair(*state, item, false);
  auto sent = std::make_shared<SyncEntity>(*mLocal);
  for (SyncEntityFile& file : sent->mFiles) file.mFilename = server_name_of(*mLocal, file);
  remote.set_entry(folder, sent);
  return true;
}
