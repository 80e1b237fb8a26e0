// Pulling a server entry into the library. Every download lands under a
// save-temporary name and is renamed into place only when all of them have
// arrived, the annotation or description last; a new entry is built in a
// staging folder the library never lists and moved into place whole. A
// failed pull records and announces nothing, so the next run plans it again.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <string>
#include <vector>

#include "base/core/CrashLog.h"
#include "base/core/StringUtils.h"
#include "base/core/VNError_InternalError.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/UniqueFilenameGenerator_AppendNumber.h"
#include "base/locks/ChangeOperation.h"
#include "base/locks/DataLocker.h"
#include "base/locks/VNError_CannotLockPath.h"
#include "base/locks/VNLock.h"
#include "base/logging/Logging.h"
#include "cloud/storage/RemoteFolderContent.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/twoway/SyncActionPool.h"
#include "cloud/twoway/TwoWaySyncAction.h"
#include "cloud/twoway/VNError_Cloud_CannotDownloadFolder.h"
#include "library/operations/DeleteFolderLogic.h"
#include "library/operations/NewProjectFolder.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataEntity.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/ProjectFolderErrors.h"
#include "library/storage/UnreadableBundle.h"

namespace {

constexpr const char* kPullTag = "SyncActionCPP";
constexpr size_t kPullTemporaryStem = 200;
constexpr unsigned long long kPullTemporaryCounterBase = 9000000000ULL;
std::atomic<unsigned long long> pull_temporary_counter{0};

// A name of the save-temporary form for name, unique in this process;
// listings and scans pass over such names.
std::string pull_temporary_name(const std::string& name) {
  // Counted far from the saves' own counter, so the two never meet.
  return "." + name.substr(0, kPullTemporaryStem) + ".tmp-" + std::to_string(getpid()) + "-" +
         std::to_string(kPullTemporaryCounterBase + pull_temporary_counter.fetch_add(1));
}

bool is_description_or_annotation(const SyncEntityFile& file) {
  return file.mMime == SyncEntity::kAnnotationMime || file.mMime == SyncEntity::kFolderDescriptionMime;
}

bool pull_has_file_named(const SyncEntity& entity, const std::string& name) {
  return std::any_of(entity.mFiles.begin(), entity.mFiles.end(),
                     [&](const SyncEntityFile& f) { return f.mFilename == name; });
}

// A server file's name in the library: a bundle's annotation lands as
// annotation.vnm, whatever the server calls it.
std::string library_name_of(const SyncEntity& remote, const SyncEntityFile& file) {
  return remote.mType == SyncEntity::kTypeDataBundle && file.mMime == SyncEntity::kAnnotationMime
             ? std::string(DataBundle::kAnnotationFileName)
             : file.mFilename;
}

// Whether file is the library bundle's annotation under a name a pull no
// longer writes.
bool is_replaced_annotation(const SyncEntity& local, const SyncEntityFile& file) {
  return local.mType == SyncEntity::kTypeDataBundle && file.mMime == SyncEntity::kAnnotationMime &&
         file.mFilename != DataBundle::kAnnotationFileName;
}

// The resolved form of path; empty when it cannot be resolved.
std::string resolved_path(const Path& path) {
  char* resolved = realpath(path.to_string().c_str(), nullptr);
  if (!resolved) return {};
  std::string text(resolved);
  free(resolved);
  return text;
}

// Whether folder, links followed, lies at or below the resolved library root.
bool stays_in_library(const Path& folder, const Path& root) {
  const std::string real_folder = resolved_path(folder);
  const std::string real_root = resolved_path(root);
  return !real_folder.empty() && !real_root.empty() && Path(real_folder).is_below_or_equal(Path(real_root));
}

// The size of file in bytes; 0 when it cannot be read.
int64_t pull_file_size(const Path& file) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file.to_string(), ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

// Whether entity names the file that makes its directory one the library
// lists: a bundle's annotation, a described folder's description.
bool names_its_own_file(const SyncEntity& entity) {
  const char* mime =
      entity.mType == SyncEntity::kTypeDataBundle ? SyncEntity::kAnnotationMime : SyncEntity::kFolderDescriptionMime;
  return std::any_of(entity.mFiles.begin(), entity.mFiles.end(),
                     [&](const SyncEntityFile& f) { return f.mMime == mime; });
}

// The library's own folder at directory (not a link) when it is among the
// deleted entries by a mark of its own and has the description id id.
std::shared_ptr<ProjectFolder> own_trashed_folder(const Path& directory, const std::string& id) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::symlink_status(directory.to_string(), ec);
  if (id.empty() || !std::filesystem::is_directory(status)) return nullptr;
  VNResult<DirectoryKind> kind = classify_directory(directory);
  if (!kind.ok() || kind.value() != DirectoryKind::Folder) return nullptr;
  VNResult<std::shared_ptr<ProjectFolder>> opened = ProjectFolder::open(directory, false);
  if (!opened.ok()) return nullptr;
  std::shared_ptr<const IFDFile> description = opened.value()->get_ifd_const();
  if (!description || description->id != id || opened.value()->get_deletion_timestamp() == 0) return nullptr;
  return opened.value();
}

// Marks every entry of folder that has no mark of its own; marked receives
// them. An entry that can neither be opened nor stand for itself (an
// unreadable bundle does, by a mark beside its annotation) fails it.
VNErrorPtr mark_content_deleted(const Path& folder, const std::vector<std::weak_ptr<VNLock>>& held,
                                std::vector<std::shared_ptr<DataEntity>>& marked) {
  VNResult<std::vector<FolderContentEntry>> content = ProjectFolder::list_folder_content(folder, held);
  if (!content.ok()) return content.get_error();
  for (const FolderContentEntry& entry : content.value()) {
    const bool unreadable = entry.kind == DirectoryKind::Bundle && !entry.bundle && entry.error;
    if (!entry.entity && !unreadable)
      return entry.error ? entry.error
                         : std::make_shared<VNError_InternalError>("an entry without entity: " + entry.path.to_string());
    const std::shared_ptr<DataEntity> entity =
        unreadable ? std::make_shared<UnreadableBundle>(entry.path) : entry.entity;
    if (entity->get_deletion_timestamp() != 0) continue;
    if (VNErrorPtr failed = DeleteFolderLogic::mark_delete_dataEntity(entity)) return failed;
    marked.push_back(entity);
  }
  return nullptr;
}

}  // namespace

VNErrorPtr TwoWaySyncAction::fetch_into(const SyncActionPool& pool, RemoteStorage& storage, const Path& folder,
                                        bool update) {
  const Path remote_path = mRemote->mPath;
  std::vector<const SyncEntityFile*> wanted;
  for (const SyncEntityFile& file : mRemote->mFiles) {
    if (update && mLocal && !file.mUpdate && pull_has_file_named(*mLocal, file.mFilename)) continue;
    wanted.push_back(&file);
  }
  // The annotation or description goes in last, so the entry is never read
  // with new files it does not name or without files it names.
  std::stable_partition(wanted.begin(), wanted.end(),
                        [](const SyncEntityFile* f) { return !is_description_or_annotation(*f); });
  // Downloads land in a directory of the save-temporary form, which no
  // listing shows; a save in it sweeps nothing, as its files keep their names.
  const Path arrivals = folder / pull_temporary_name("incoming");
  bool downloads = std::any_of(wanted.begin(), wanted.end(), [](const SyncEntityFile* f) { return f->mContent.empty(); });
  if (downloads) {
    VNResult<std::string> made = create_directory(arrivals, false);
    if (!made.ok()) return made.get_error();
  }
  auto drop_arrivals = [&]() {
    if (downloads) (void)delete_directory_recursive(arrivals, true);
  };
  for (const SyncEntityFile* file : wanted) {
    if (!file->mContent.empty()) continue;
    const std::string line = "download file: " + remote_path.to_string();
    log_info(kPullTag, Logging::Sync, line);
    VNErrorPtr failed = pool.check_before_transfer();
    if (!failed)
      failed = storage.download_file(remote_path / file->mFilename, arrivals / library_name_of(*mRemote, *file));
    if (failed) {
      log_error(kPullTag, Logging::Sync, line + " -> failure: " + failed->get_message());
      drop_arrivals();
      return failed;
    }
    log_info(kPullTag, Logging::Sync, line + " -> success");
  }
  for (const SyncEntityFile* file : wanted) {
    const std::string name = library_name_of(*mRemote, *file);
    const Path target = folder / name;
    VNResult<void> placed = VNResult<void>();
    if (!file->mContent.empty()) {
      log_info(kPullTag, Logging::Sync, "write cached metadata file");
      placed = write_with_backup(target, file->mContent);
    } else if (::rename((arrivals / name).to_string().c_str(), target.to_string().c_str()) != 0) {
      placed = VNResult<void>(errno_error_for_file(arrivals / name));
    }
    if (!placed.ok()) {
      drop_arrivals();
      return placed.get_error();
    }
    if (file->mMime == SyncEntity::kAnnotationMime)
      if (VNErrorPtr failed = drop_replaced_annotations(folder)) {
        drop_arrivals();
        return failed;
      }
  }
  drop_arrivals();
  return nullptr;
}

VNErrorPtr TwoWaySyncAction::drop_replaced_annotations(const Path& folder) const {
  if (!mLocal || mRemote->mType != SyncEntity::kTypeDataBundle) return nullptr;
  for (const SyncEntityFile& file : mLocal->mFiles) {
    if (!is_replaced_annotation(*mLocal, file)) continue;
    log_info(kPullTag, Logging::Sync, "delete replaced annotation: " + (folder / file.mFilename).to_string());
    VNResult<void> deleted = delete_file(folder / file.mFilename);
    if (!deleted.ok()) return deleted.get_error();
  }
  return nullptr;
}

bool TwoWaySyncAction::lock_for_pull(const SyncActionPool& pool, const Path& folder) {
  DataLocker& locker = DataLocker::get_instance();
  if (mLock && mLock->is_held() && locker.get_path(*mLock) == folder) return true;
  std::shared_ptr<VNLock> lock = locker.lock(folder, LockMode::Exclusive, false, "lock:syncer", pool.held_locks());
  mLock = lock;
  if (lock->is_held()) return true;
  mErrors.push_back(std::make_shared<VNError_CannotLockPath>(folder.to_string(), LockMode::Exclusive,
                                                             lock->get_blocking_tag()));
  return false;
}

bool TwoWaySyncAction::pull_new_entry(SyncActionPool& pool, RemoteStorage& storage, const Path& parent,
                                      const Path& root, Path& folder) {
  const Path remote_path = mRemote->mPath;
  const bool bundle = mRemote->mType == SyncEntity::kTypeDataBundle;
  if (!names_its_own_file(*mRemote)) {
    log_error(kPullTag, Logging::Sync,
              "pull new " + remote_path.to_string() + " -> failure (no description or annotation)");
    mErrors.push_back(std::make_shared<VNError_Cloud_CannotDownloadFolder>(remote_path.to_string()));
    if (!bundle) pool.skip_below_remote_path(remote_path);
    return false;
  }
  // A directory of the folder's name that the library does not list, and
  // that the sync state records as this very server folder, is what an
  // earlier pull without the description left: the folder is completed
  // there instead of copied beside it. Any other such directory is the
  // user's own and is never written into.
  const Path namesake = parent / remote_path.get_last_part();
  const std::optional<SyncStateItem> recorded =
      state_ ? state_->find_item_by_path(namesake.get_path_below(root, "TwoWaySyncAction::pull_new_entry"))
             : std::nullopt;
  const bool in_place = !bundle && recorded && recorded->remote_path == remote_path &&
                        SyncActionPool::is_unlisted_directory(namesake) &&
                        !SyncActionPool::holds_entries_of_its_own(namesake);
  // The library's own folder that its user deleted, while another library
  // added inside it: it comes back where it is, not as a copy beside it
  // of the same id, which a restore would make a second folder.
  const std::shared_ptr<ProjectFolder> trashed =
      bundle || in_place ? nullptr : own_trashed_folder(namesake, mRemote->mId);
  if (in_place || trashed) {
    folder = namesake;
  } else {
    log_info(kPullTag, Logging::Sync, "pull new, generate unique local name");
    UniqueFilenameGenerator_AppendNumber generator;
    std::string base = remote_path.get_last_part();
    generator.set_base_name(base, false);
    VNResult<void> free = generate_unique_filename(parent, generator);
    if (!free.ok()) {
      auto error = std::make_shared<VNError_ProjectFolder_CannotCreate>(remote_path.get_last_part());
      error->set_cause(free.get_error());
      mErrors.push_back(error);
      return false;
    }
    folder = parent / generator.get_name();
  }
  if (!lock_for_pull(pool, folder)) return false;
  VNErrorPtr failed;
  if (trashed) {
    log_info(kPullTag, Logging::Sync, "pull new, restore the deleted local folder");
    failed = restore_trashed_folder(pool, storage, trashed);
  } else if (in_place) {
    log_info(kPullTag, Logging::Sync, "pull new, complete unlisted local folder");
    failed = fetch_into(pool, storage, folder, false);
  } else {
    // Built where no listing looks, then moved into place whole.
    log_info(kPullTag, Logging::Sync, "pull new, create local folder");
    VNResult<Path> staging = SyncActionPool::make_incoming_staging(root);
    if (!staging.ok()) {
      mErrors.push_back(staging.get_error());
      return false;
    }
    failed = fetch_into(pool, storage, staging.value(), false);
    if (!failed) {
      VNResult<void> moved = rename_no_replace(staging.value(), folder);
      if (!moved.ok()) failed = moved.get_error();
    }
    // Moved into place or not, the staging place is left as it was found.
    SyncActionPool::release_incoming_staging(staging.value());
  }
  if (failed) {
    mErrors.push_back(failed);
    if (!bundle) pool.skip_below_remote_path(remote_path);
    mLock.reset();
    return false;
  }
  mLocal = std::make_shared<SyncEntity>();
  mLocal->mType = mRemote->mType;
  mLocal->mPath = folder.get_path_below(root, "TwoWaySyncAction::do_pull-2");
  pool.note_entities_replaced();
  // What the directory held is in no tree of this run: the next run lists it.
  if (in_place) pool.note_local_entry_left_for_next_run("content of a completed folder");
  return true;
}

VNErrorPtr TwoWaySyncAction::restore_trashed_folder(const SyncActionPool& pool, RemoteStorage& storage,
                                                    const std::shared_ptr<ProjectFolder>& trashed) {
  const Path folder = trashed->get_path();
  const Path own_description = trashed->get_ifd_path();
  std::vector<std::shared_ptr<DataEntity>> marked;
  VNErrorPtr failed = mark_content_deleted(folder, pool.held_locks(), marked);
  // The server's description, without the mark, replaces the library's.
  if (!failed) failed = fetch_into(pool, storage, folder, false);
  if (failed) {
    // Nothing of a real name was written; the marks go back. One that does
    // not leaves an entry the user never deleted among the deleted ones: an
    // error of the run too.
    for (const std::shared_ptr<DataEntity>& entity : marked) {
      VNResult<bool> back = pool.undelete(entity);
      if (!back.ok()) mErrors.push_back(back.get_error());
    }
    return failed;
  }
  if (!pull_has_file_named(*mRemote, own_description.get_last_part()))
    if (VNErrorPtr left = delete_file(own_description).get_error()) return left;
  return trashed->reload();
}

void TwoWaySyncAction::do_pull(SyncActionPool& pool, bool update) {
  if (update) soft_assert(static_cast<bool>(mLocal), "TwoWaySyncAction", "40");
  if (!mRemote || (update && !mLocal)) {
    mErrors.push_back(std::make_shared<VNError_InternalError>("a pull without its entities"));
    return;
  }
  const std::shared_ptr<SyncStateDatabase> state = active_sync_state("TwoWaySyncAction::do_pull");
  if (!state) return;
  const std::shared_ptr<RemoteStorage> storage = pool.get_storage();
  ImageLibrary* library = ImageLibrary::get_instance();
  if (!storage || !library) {
    mErrors.push_back(std::make_shared<VNError_InternalError>("a pull without storage or library"));
    return;
  }
  const Path root = library->get_root_directory();
  const Path remote_path = mRemote->mPath;
  const bool bundle = mRemote->mType == SyncEntity::kTypeDataBundle;
  const int32_t kind = bundle ? ChangeOperation::data_bundle : ChangeOperation::project_folder;
  // A library folder may be a link: nothing is written outside the library.
  auto refuse_outside = [&](const Path& folder) {
    if (stays_in_library(folder, root)) return false;
    auto error = std::make_shared<VNError_Cloud_CannotDownloadFolder>(remote_path.to_string());
    error->set_cause(std::make_shared<VNError_Files_CannotWriteFile>(folder.to_string()));
    mErrors.push_back(error);
    log_error(kPullTag, Logging::Sync, "pull into " + folder.to_string() + " -> failure (outside the library)");
    return true;
  };

  Path folder;  // the entry's library folder
  std::shared_ptr<DataEntity> entity;
  if (remote_path.empty()) {
    folder = root;
    update = true;  // the library root is always there: filled in place
  } else if (!update) {
    const Path local_parent = pool.get_local_path(remote_path.get_parent());
    const Path parent = Path::join(root, local_parent);
    if (refuse_outside(parent)) return;
    // The server's parent may pair with a library folder that lies deeper
    // than its own place (the server moved it up, the library has not
    // followed yet): pulled there, the entry would lie where no scan lists it.
    if (VNErrorPtr too_deep = SyncEntityTree::depth_error(local_parent / remote_path.get_last_part(), mRemote->mType)) {
      log_error(kPullTag, Logging::Sync,
                "pull new " + remote_path.to_string() + " -> failure (too deep in the library)");
      mErrors.push_back(too_deep);
      if (!bundle) pool.skip_below_remote_path(remote_path);
      return;
    }
    if (!bundle && !mRemote->mHasIFD) {
      pull_new_plain_folder(pool, *storage, parent, root);
      return;
    }
    if (!pull_new_entry(pool, *storage, parent, root, folder)) return;
  } else {
    if (remote_path.get_last_part() == mLocal->mPath.get_last_part()) {
      folder = Path::join(root, pool.get_local_path(remote_path));
    } else if (!rename_for_pull(pool, root, folder)) {
      return;
    }
    if (refuse_outside(folder)) return;
  }

  if (update) {
    VNResult<std::shared_ptr<DataEntity>> opened = DataEntity::open_entity(folder.to_string(), mRemote->mType);
    if (!opened.ok()) {
      mErrors.push_back(opened.get_error());
      return;
    }
    entity = opened.value();
    if (VNErrorPtr failed = fetch_into(pool, *storage, folder, true)) {
      mErrors.push_back(failed);
      return;
    }
    for (const SyncEntityFile& file : mLocal ? mLocal->mFiles : std::vector<SyncEntityFile>()) {
      if (pull_has_file_named(*mRemote, file.mFilename)) continue;
      // An annotation is replaced by the one fetched, under its own name.
      if (bundle && file.mMime == SyncEntity::kAnnotationMime) continue;
      // Only a description can replace a description.
      if (file.mMime == SyncEntity::kFolderDescriptionMime && !mRemote->mHasIFD) continue;
      const std::string line = "delete local file: " + (folder / file.mFilename).to_string();
      log_info(kPullTag, Logging::Sync, line);
      VNResult<void> deleted = delete_file(folder / file.mFilename);
      if (!deleted.ok()) {
        log_error(kPullTag, Logging::Sync, line + " -> failure");
        mErrors.push_back(deleted.get_error());
        return;
      }
    }
    if (entity) (void)entity->reload();
  }

  mLock.reset();
  SyncStateItem item;
  item.mod_time = mRemote->mTimestamp;
  item.path = folder.get_path_below(root, "TwoWaySyncAction::do_pull-4");
  item.local_path = item.path;
  item.remote_path = remote_path;
  item.last_sync = state->record_time();
  item.id = mRemote->mId;
  record_pair(*state, item, true);
  const int32_t operation =
      update ? (bundle ? ChangeOperation::content_changed : ChangeOperation::metadata_changed) : ChangeOperation::created;
  ImageLibrary::broadcast_entity_operation_notification(
      ChangeOperation(folder.to_string(), kind, operation, bundle ? "TwoWaySyncAction::do_pull/B" : "TwoWaySyncAction::do_pull/A"));
}

bool TwoWaySyncAction::rename_for_pull(SyncActionPool& pool, const Path& root, Path& folder) {
  const std::string remote_name = mRemote->mPath.get_last_part();
  log_info(kPullTag, Logging::Sync,
           "rename existing local folder " + mLocal->mPath.to_string() + " <- " + mRemote->mPath.to_string());
  const Path old_folder = Path::join(root, mLocal->mPath);
  const Path parent = old_folder.get_parent();
  if (is_directory_in(parent, remote_name)) {
    log_info(kPullTag, Logging::Sync, "subfolder exists");
    folder = old_folder;
    return true;
  }
  log_info(kPullTag, Logging::Sync, "rename local folder to name from server");
  const Path new_folder = parent / remote_name;
  if (!stays_in_library(parent, root)) {
    auto error = std::make_shared<VNError_Cloud_CannotDownloadFolder>(mRemote->mPath.to_string());
    error->set_cause(std::make_shared<VNError_Files_CannotWriteFile>(parent.to_string()));
    mErrors.push_back(error);
    return false;
  }
  // The planned lock on the old folder stays held until the rename is done.
  const std::shared_ptr<VNLock> previous = mLock;
  if (!lock_for_pull(pool, new_folder)) return false;
  // Through the entity, so the library's cache follows the new path.
  VNResult<std::shared_ptr<DataEntity>> opened = DataEntity::open_entity(old_folder.to_string(), mRemote->mType);
  VNErrorPtr failed = opened.get_error();
  if (!failed) {
    if (auto as_bundle = std::dynamic_pointer_cast<DataBundle>(opened.value())) {
      failed = as_bundle->rename_folder(remote_name);
    } else if (auto as_folder = std::dynamic_pointer_cast<ProjectFolder>(opened.value())) {
      failed = as_folder->rename_folder(remote_name).get_error();
    } else {
      failed = std::make_shared<VNError_InternalError>("a renamed entry that is neither bundle nor folder");
    }
  }
  if (failed) {
    mErrors.push_back(failed);
    return false;
  }
  folder = new_folder;
  follow_local_move(pool, root, old_folder, new_folder, mRemote->mType, "TwoWaySyncAction::do_pull");
  return true;
}

void TwoWaySyncAction::pull_new_plain_folder(SyncActionPool& pool, RemoteStorage& storage, const Path& parent,
                                             const Path& root) {
  log_info(kPullTag, Logging::Sync, "pull new, ProjectFolder without IFD");
  // The tree may be an earlier run's cache, and another system may have made
  // the directory a photo since: a description written beside its
  // annotation would stop it until someone took one away.
  if (!mRemote->mTakesNoDescription && !still_lists_plain_folder(pool, storage)) return;
  VNResult<std::shared_ptr<ProjectFolder>> opened = ProjectFolder::open(parent, false);
  if (!opened.ok()) {
    log_error(kPullTag, Logging::Sync, "pull new, ProjectFolder without IFD -> failure (no parent)");
    mErrors.push_back(opened.get_error());
    return;
  }
  log_info(kPullTag, Logging::Sync, "create local folder");
  std::string name = mRemote->mPath.get_last_part();
  VNResult<std::shared_ptr<ProjectFolder>> made =
      create_new_project_folder(FolderNumberingOptions(), opened.value(), name, false);
  if (!made.ok()) {
    log_error(kPullTag, Logging::Sync, "create local folder -> failure");
    mErrors.push_back(made.get_error());
    return;
  }
  const std::shared_ptr<ProjectFolder> folder = made.value();
  const Path path = folder->get_path();
  mLocal = std::make_shared<SyncEntity>();
  mLocal->mPath = path.get_path_below(root, "TwoWaySyncAction::do_pull-1");
  pool.note_entities_replaced();
  // Loose pictures make the server's directory no folder the sync may
  // describe: it is pulled, but nothing is written into it.
  if (!mRemote->mTakesNoDescription && !upload_new_folder_description(pool, storage, folder)) return;
  // Where no description went to the server, the record holds the time of
  // the library's default one: with the server directory's time, that
  // default would read as an edit, and bring the folder back as new once
  // the directory is gone (a photo again).
  int64_t recorded = mRemote->mTimestamp;
  if (std::shared_ptr<const IFDFile> description = folder->get_ifd_const();
      description && mRemote->mTakesNoDescription)
    recorded = description->last_modification;
  record_pulled_plain_folder(path, recorded);
}

bool TwoWaySyncAction::still_lists_plain_folder(SyncActionPool& pool, RemoteStorage& storage) {
  const std::shared_ptr<RemoteFolderContent> content = storage.get_folder_content(mRemote->mPath);
  if (content && !content->error && SyncEntityTree::lists_plain_folder(mRemote->mPath, *content)) return true;
  log_error(kPullTag, Logging::Sync, "pull new " + mRemote->mPath.to_string() + " -> failure (no plain folder now)");
  auto error = std::make_shared<VNError_Cloud_CannotDownloadFolder>(mRemote->mPath.to_string());
  if (content && content->error) error->set_cause(content->error);
  mErrors.push_back(error);
  // What the directory holds now is read at the next run, folders below it with it.
  pool.skip_below_remote_path(mRemote->mPath);
  return false;
}

bool TwoWaySyncAction::upload_new_folder_description(SyncActionPool& pool, RemoteStorage& storage,
                                                     const std::shared_ptr<ProjectFolder>& folder) {
  log_info(kPullTag, Logging::Sync, "upload IFD");
  const Path ifd = folder->get_ifd_path();
  if (VNErrorPtr failed = storage.upload_file(mRemote->mPath / ifd.get_last_part(), ifd,
                                              SyncEntity::kFolderDescriptionMime,
                                              pull_file_size(ifd), true, true)) {
    log_error(kPullTag, Logging::Sync, "upload IFD -> failure");
    // Nobody has heard of the folder yet; the action's own lock would refuse the delete.
    mLock.reset();
    (void)DeleteFolderLogic::delete_final_dataEntity(folder);
    mLocal.reset();
    pool.note_entities_replaced();
    auto error = std::make_shared<VNError_Cloud_CannotDownloadFolder>(mRemote->mPath.to_string());
    error->set_cause(failed);
    mErrors.push_back(error);
    return false;
  }
  // The server entry is now what a scan would find: the cache saved at the
  // end of the run lists the description, and who may read the folder.
  if (std::shared_ptr<const IFDFile> description = folder->get_ifd_const()) {
    mRemote->mId = description->id;
    mRemote->mTitle = description->folder_name;
    mRemote->mTimestamp = description->last_modification;
  }
  mRemote->mHasIFD = true;
  mRemote->mFiles = {SyncEntityFile{ifd.get_last_part(), SyncEntity::kFolderDescriptionMime, true, {}}};
  mRemote->mUsersWithSyncAccess.clear();
  for (const AccessRights::Entry& entry : folder->get_access_rights().entries)
    if (entry.may_read) mRemote->mUsersWithSyncAccess.push_back(entry.user);
  return true;
}

void TwoWaySyncAction::record_pulled_plain_folder(const Path& path, int64_t mod_time) {
  const std::shared_ptr<SyncStateDatabase> state = active_sync_state("TwoWaySyncAction::do_pull");
  mLock.reset();
  if (state) {
    SyncStateItem item;
    item.mod_time = mod_time;
    item.path = mLocal->mPath;
    item.local_path = item.path;
    item.remote_path = mRemote->mPath;
    item.last_sync = state->record_time();
    item.id = mRemote->mId;
    state->set_pulled_item(item);
  }
  ImageLibrary::broadcast_entity_operation_notification(
      ChangeOperation(path.to_string(), ChangeOperation::project_folder, ChangeOperation::created,
                      "TwoWaySyncAction::do_pull/A"));
}
