// What one image-upload action does on the server and in the sync state.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include "base/core/VNError_InternalError.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/locks/VNLock.h"
#include "base/logging/Logging.h"
#include "cloud/imagesync/ImageSyncAction.h"
#include "cloud/imagesync/ImageSyncActionList.h"
#include "cloud/imagesync/ImageSyncStateSaver.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncerOptions.h"
#include "cloud/synctree/SyncEntity.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ImageLibrary.h"

namespace {

const char* const kActionTag = "ImageSyncAction";

void action_info(const std::string& text) { log_info(kActionTag, Logging::Sync, text); }
void action_error(const std::string& text) { log_error(kActionTag, Logging::Sync, text); }

int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

VNErrorPtr no_current_storage() { return std::make_shared<VNError_InternalError>("no current storage"); }

// The parent of a server or library path; the empty path for a single part.
Path parent_of(const Path& path) { return path.count_parts() > 1 ? path.pop_back_part() : Path(); }

// Whether two server paths name one file, also on a server that ignores case.
bool same_server_file(const Path& a, const Path& b) {
  return ImageSyncActionList::fold_name(a.to_string()) == ImageSyncActionList::fold_name(b.to_string());
}

}  // namespace

// Runs the action and then drops its lock, so the entity is not held for the rest of the run. The
// root, whose path is empty, is skipped, and an action that is neither push does nothing but give
// up its lock.
void ImageSyncAction::execute(ImageSyncActionList& list, const ImageSyncerOptions& options,
                              const std::shared_ptr<OpenGLBackend>& backend) {
  if (!mEntity || mEntity->mPath.empty()) {
    mSkip = true;
    return;
  }
  if (mAction == SyncAction::PUSH_NEW) {
    action_info("--- push new ---");
    do_push_new(list, options, backend);
  } else if (mAction == SyncAction::PUSH_UPDATE) {
    action_info("--- push update ---");
    do_push_update(list, options, backend);
  }
  mLock.reset();
}

// Uploads to the desired path and records the item only on success. A missing parent is no error
// by itself: the parent folder is planned again, and the new actions appended to the list repeat
// this upload.
void ImageSyncAction::do_push_new(ImageSyncActionList& list, const ImageSyncerOptions& options,
                                  const std::shared_ptr<OpenGLBackend>& backend) {
  const bool folder = mEntity->mType == SyncEntity::kTypeFolder;
  switch (upload(mRemoteDesiredPath, options.mImageExportSpec, backend)) {
    case UploadResult::Success:
      action_info("do_push_new() -> success");
      update_sync_state(mRemoteDesiredPath);
      return;
    case UploadResult::Error_Other:
      action_error(std::string("do_push_new() -> Error_Other (ProjectFolder=") + (folder ? "yes" : "no") + ")");
      // Nothing goes into a folder that could not be made.
      if (folder) list.skip_at_or_below(mEntity->mPath);
      return;
    case UploadResult::Error_ParentFolderDoesNotExist: {
      const Path local = parent_of(mEntity->mPath);
      const Path remote = parent_of(mRemoteDesiredPath);
      action_error("do_push_new() -> Error_ParentFolderDoesNotExist -> add actions for reuploading folder " +
                   local.to_string());
      // Skipping comes before appending, since it would otherwise hit the new actions too. It also
      // marks this action, which is how do_push_update learns that nothing was uploaded.
      list.skip_at_or_below(local);
      add_actions_to_reupload_local_folder(list, mEntity->mParent.lock(), local, remote, options);
      return;
    }
  }
}

// Makes the folder, or renders the bundle into a temporary file and sends that. Error_Other leaves
// a reason in mErrors; Error_ParentFolderDoesNotExist adds none, because the caller plans the
// folder again.
UploadResult ImageSyncAction::upload(const Path& remote, const ImageExportSpec& spec,
                                     const std::shared_ptr<OpenGLBackend>& backend) {
  const std::shared_ptr<RemoteStorage> storage = get_storage();
  if (!storage) {
    mErrors.push_back(no_current_storage());
    return UploadResult::Error_Other;
  }
  if (mEntity->mType == SyncEntity::kTypeFolder) {
    action_info("upload(ProjectFolder)");
    // A folder already there counts as made, so an action may be repeated. Other answers than 1,
    // including one that leaves the matter open, go on to create_folder.
    if (storage->exists(remote) == 1) return UploadResult::Success;
    VNErrorPtr failed = storage->create_folder(remote);
    if (!failed) {
      action_info("upload(ProjectFolder), create_folder -> success");
      return UploadResult::Success;
    }
    action_error("upload(ProjectFolder), create_folder -> error");
    // The parent is asked for only after a failure, which spares the normal case a request.
    switch (storage->exists(parent_of(remote))) {
      case 0:
        action_error("upload(ProjectFolder), create_folder -> error (parent does not exist)");
        return UploadResult::Error_ParentFolderDoesNotExist;
      case 1:
        action_error("upload(ProjectFolder), create_folder -> error (but parent exist)");
        break;
      default:
        action_error("upload(ProjectFolder), create_folder -> error (cannot get parent)");
        break;
    }
    mErrors.push_back(failed);
    return UploadResult::Error_Other;
  }

  action_info("upload(DataBundle)");
  ImageLibrary* library = ImageLibrary::get_instance();
  const Path root = library ? library->get_root_directory() : Path();
  VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(Path::join(root, mEntity->mPath).to_string());
  // A bundle whose annotation the scan could not read has no image to render.
  VNErrorPtr not_loaded = bundle.get_error() ? bundle.get_error() : mEntity->mListError;
  if (not_loaded) {
    action_error("upload(DataBundle) -> error loading DataBundle");
    mErrors.push_back(not_loaded);
    return UploadResult::Error_Other;
  }
  VNResult<std::vector<uint8_t>> image =
      mRender && *mRender ? (*mRender)(*bundle, spec, backend) : render_export_image(*bundle, spec, backend);
  if (const VNErrorPtr& failed = image.get_error()) {
    action_error("upload(DataBundle) -> error rendering image");
    mErrors.push_back(failed);
    return UploadResult::Error_Other;
  }
  // The process number in the name lets remove_stale_temporary_directories tell whose directory it
  // is after a crash.
  const Path directory = create_temporary_directory(kTemporaryPrefix + std::to_string(getpid()));
  if (directory.empty()) {
    action_error("upload(DataBundle) -> error creating local tmp directory for rendered image");
    mErrors.push_back(std::make_shared<VNError_InternalError>("cannot create a temporary directory"));
    return UploadResult::Error_Other;
  }
  // A scratch copy that lives only for the upload: no need to wait for the disk.
  const Path file = directory / "image.dat";
  // From here on failures set result instead of returning, so that the directory is removed on
  // each of these paths.
  UploadResult result = UploadResult::Success;
  if (VNErrorPtr not_written = LocalFile::overwrite(file, *image, FileSync::later).get_error()) {
    action_error("upload(DataBundle) -> error saving temporary image");
    mErrors.push_back(not_written);
    result = UploadResult::Error_Other;
  } else {
    action_info("upload(DataBundle) upload image");
    VNErrorPtr failed = storage->upload_file(remote, file, spec.mime_type, static_cast<int64_t>(image->size()),
                                             false, true);
    if (!failed) {
      action_info("upload(DataBundle) upload image -> success");
    } else {
      action_error("upload(DataBundle) upload image -> failure, check existence of parent folder");
      const Path parent = parent_of(remote);
      if (parent.empty()) {
        action_error("upload(DataBundle) upload image -> failure (we are already in the root directory)");
        mErrors.push_back(failed);
        result = UploadResult::Error_Other;
      } else if (storage->exists(parent) == 0) {
        // Needs a definite 0; when the server cannot tell, the last branch reports the upload
        // error and nothing is planned again.
        action_error("upload(DataBundle) upload image -> failure (parent does not exist)");
        result = UploadResult::Error_ParentFolderDoesNotExist;
      } else {
        action_error("upload(DataBundle) upload image -> failure (but parent exists)");
        mErrors.push_back(failed);
        result = UploadResult::Error_Other;
      }
    }
  }
  (void)delete_directory_recursive(directory, true);
  return result;
}

// Brings an entity uploaded before up to date. A bundle is uploaded anew unless its time and path
// are unchanged; a folder is checked, made again, renamed on the server, or merged into a folder
// already at the new path.
void ImageSyncAction::do_push_update(ImageSyncActionList& list, const ImageSyncerOptions& options,
                                     const std::shared_ptr<OpenGLBackend>& backend) {
  const std::shared_ptr<RemoteStorage> storage = get_storage();
  if (!storage) {
    mErrors.push_back(no_current_storage());
    return;
  }
  const Path synced = mSyncStateEntry ? mSyncStateEntry->remote_path : Path();
  const Path& desired = mRemoteDesiredPath;
  if (mEntity->mType == SyncEntity::kTypeDataBundle) {
    action_info("do_push_update(DataBundle)");
    // By the record the server has this image already, so only the record is renewed.
    if (mSyncStateEntry && mSyncStateEntry->mod_time == mEntity->mTimestamp && synced == desired) {
      update_sync_state(desired);
      return;
    }
    // The new image first, so that a failed render or upload leaves the old
    // one on the server; the old file goes only when it is another file and
    // no entity of this run is to be there (two images that swapped names).
    const size_t errors_before = mErrors.size();
    do_push_new(list, options, backend);
    // The error count alone is not enough: a missing parent adds no error but sets mSkip, and
    // deleting the old file then could leave the server without the image.
    const bool uploaded = mErrors.size() == errors_before && !mSkip;
    // For an image renamed from "a.jpg" to "A.jpg", a server that ignores case has just
    // overwritten the same file, so deleting the synced path would delete the new upload.
    if (uploaded && !synced.empty() && !same_server_file(synced, desired) && !list.is_desired_path(synced))
      (void)storage->delete_file(synced);
    return;
  }

  action_info("do_push_update(ProjectFolder)");
  // The path is unchanged, but the folder may have been deleted on the server; then it is made
  // again. If the server gives no answer, the error is recorded and nothing is created.
  if (synced == desired) {
    action_info("do_push_update(ProjectFolder) check remote path exists (" + desired.to_string() + ")");
    const VNResult<bool> found = storage->exists_with_error(desired);
    if (!found.ok()) {
      action_error("do_push_update(ProjectFolder) check remote path exists -> error");
      mErrors.push_back(RemoteStorage::cannot_tell_exists(desired, found.get_error()));
    } else if (found.value()) {
      action_error("do_push_update(ProjectFolder) check remote path exists -> yes");
      update_sync_state(desired);
    } else {
      action_error("do_push_update(ProjectFolder) check remote path exists -> no");
      do_push_new(list, options, backend);
    }
    return;
  }
  action_info("do_push_update(ProjectFolder) remote path changed " + synced.to_string() + " -> " +
              desired.to_string());
  // Whether path is on the server; nothing when the server cannot tell,
  // which leaves this folder's subtree for the next run with the reason.
  auto found = [&](const Path& path, const std::string& which) -> std::optional<bool> {
    const VNResult<bool> answer = storage->exists_with_error(path);
    if (answer.ok()) return answer.value();
    action_error("do_push_update(ProjectFolder) remote path changed, rename_folder, exists(" + which + ") -> error");
    list.skip_at_or_below(mEntity->mPath);
    mErrors.push_back(RemoteStorage::cannot_tell_exists(path, answer.get_error()));
    return std::nullopt;
  };
  const std::optional<bool> source_found = found(synced, "source");
  if (!source_found) return;
  if (!*source_found) {
    do_push_new(list, options, backend);
    return;
  }
  const std::optional<bool> target_found = found(desired, "target");
  if (!target_found) return;
  if (!*target_found) {
    if (VNErrorPtr failed = storage->rename_folder(synced, desired)) {
      action_error("do_push_update(ProjectFolder) remote path changed, rename_folder() -> error");
      list.skip_at_or_below(mEntity->mPath);
      mErrors.push_back(failed);
      return;
    }
    // The planned actions and the database both hold old paths, and both must follow the rename.
    // Otherwise a subfolder's action would look for "Trip/Day1", find it gone and make a new
    // folder instead of recognising "Travel/Day1".
    list.rebase_synced_remote_paths(synced, desired);
    if (mDatabase) mDatabase->rebase_remote_paths(synced, desired);
    update_sync_state(desired);
    return;
  }
  // A folder has the new path already: it is taken over, and the item moves to it.
  std::optional<SyncStateItem> item = mDatabase ? mDatabase->find_item_by_remote_path(synced) : std::nullopt;
  if (!item) {
    action_error("do_push_update(ProjectFolder) no sync state item for " + synced.to_string());
    return;
  }
  item->path = mEntity->mPath;
  item->local_path = mEntity->mPath;
  item->remote_path = desired;
  item->mod_time = mEntity->mTimestamp;
  item->last_sync = unix_now();
  // The old item would be found first by its path in the next run and plan the move again.
  mDatabase->remove_item_by_remote_path(synced);
  mDatabase->set_item_by_remote_path(*item);
  int64_t last_use = mDatabase->mMaxSyncedItemModificationTimestamp.load();
  mDatabase->mMaxSyncedItemModificationTimestamp.store(std::max(last_use, mEntity->mTimestamp));
  save_recorded_item();
}

// Plans a folder missing on the server again, climbing until a parent is found that exists. If
// "2023/Trip" is missing and "2023" exists, the subtree of "Trip" is planned; if "2023" is missing
// too, the call repeats itself for "2023". Each step shortens remote by one part, so the climb
// ends at the empty path at the latest.
void ImageSyncAction::add_actions_to_reupload_local_folder(ImageSyncActionList& list,
                                                           const std::shared_ptr<SyncEntity>& folder,
                                                           const Path& local, const Path& remote,
                                                           const ImageSyncerOptions& options) {
  // Items of files that went with the folder must be gone before planning, or the new actions
  // would be matched against uploads that no longer exist.
  if (mDatabase) mDatabase->remove_items_below_remote_path(remote);
  if (remote.empty()) {
    mErrors.push_back(std::make_shared<VNError_InternalError>(std::string(kReuploadRootErrorId) + " " +
                                                              local.to_string() + " " + remote.to_string()));
    return;
  }
  // A storage whose existence checks and folder creation disagree would
  // otherwise have the same folder planned again without end.
  if (!list.claim_replanning(local)) {
    mErrors.push_back(std::make_shared<VNError_InternalError>("folder planned again twice: " + local.to_string()));
    list.skip_at_or_below(local);
    return;
  }
  const std::shared_ptr<RemoteStorage> storage = get_storage();
  if (!storage || !folder) {
    mErrors.push_back(no_current_storage());
    return;
  }
  const Path parent = parent_of(remote);
  const VNResult<bool> found = storage->exists_with_error(parent);
  if (!found.ok()) {
    mErrors.push_back(RemoteStorage::cannot_tell_exists(parent, found.get_error()));
  } else if (found.value()) {
    // remote is passed on because the folder may carry a number, such as "Trip-2", that the path
    // made from its library path would lack.
    list.add_actions_for_subtree(folder, mDatabase, storage->get_type(), options, remote);
  } else {
    // The wider folder covers the siblings as well; their pending actions are skipped because the
    // repeated call is to plan them anew.
    list.skip_at_or_below(parent_of(local));
    add_actions_to_reupload_local_folder(list, folder->mParent.lock(), parent_of(local), parent, options);
  }
}

// Removes directories left by processes that ended during an upload. Cleaning is a courtesy: if
// the temporary directory cannot be listed, the run goes on.
void ImageSyncAction::remove_stale_temporary_directories() {
  const Path temporary = system_temporary_directory();
  VNResult<std::vector<std::string>> names = list_directory_entries(temporary);
  if (!names.ok()) return;
  const std::string prefix = kTemporaryPrefix;
  for (const std::string& name : *names) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const size_t end = name.find('-', prefix.size());
    // The number must stand between the prefix and the next '-'. With one to nine digits, stol and
    // the cast to a 32-bit pid_t cannot overflow.
    if (end == std::string::npos || end == prefix.size() || end - prefix.size() > 9) continue;
    const std::string digits = name.substr(prefix.size(), end - prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    // Signal 0 delivers nothing and only tests for the process. ESRCH alone proves it gone; EPERM,
    // for one, means it runs under another user. A number of 0 is refused because kill would take
    // it as the caller's process group.
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Only a process that is gone: a live one may be uploading from it.
    if (pid <= 0 || kill(pid, 0) == 0 || errno != ESRCH) continue;
    (void)delete_directory_recursive(temporary / name, true);
  }
}

// The current storage may change while a run is under way; an action with its own keeps to it. The
// result can be null, which callers check.
std::shared_ptr<RemoteStorage> ImageSyncAction::get_storage() const {
  return mStorage ? mStorage : get_current_remote_storage();
}

// With a saver the write is left to it, and finish() of the run collects the error of its flush.
// Without one the database is saved at once and must not be null, which both callers have checked.
void ImageSyncAction::save_recorded_item() {
  if (mStateSaver) mStateSaver->note_item();
  else if (VNErrorPtr failed = mDatabase->save()) mErrors.push_back(failed);
}

// mod_time takes the entity's time and not the present one, since do_push_update compares the two;
// a bundle changed after the scan therefore still differs next time.
void ImageSyncAction::update_sync_state(const Path& remote) {
  if (!mDatabase) return;
  SyncStateItem item;
  item.last_sync = unix_now();
  item.mod_time = mEntity->mTimestamp;
  item.path = mEntity->mPath;
  item.local_path = mEntity->mPath;
  item.remote_path = remote;
  mDatabase->set_item(item);
  // The stamp may only rise: with 200 stored, an entity of time 150 leaves it at 200.
  const int64_t last_use = mDatabase->mMaxSyncedItemModificationTimestamp.load();
  mDatabase->mMaxSyncedItemModificationTimestamp.store(std::max(last_use, mEntity->mTimestamp));
  save_recorded_item();
}
