/*
 * Loads, writes, lists and numbers project folders, keeping a description object in memory in step
 * with its file on disk. A folder is looked up in the DataCache first and loaded on a miss; load
 * then parses the description it finds, makes a default one, or records a parse failure that
 * write_ifd checks before it touches the disk. Setters for title, number, rights and deletion time
 * write at once, while the template methods change memory only. Stamps taken at each load and
 * write let open_current notice that the disk has moved on.
 */
#include "library/storage/ProjectFolder.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "base/core/CrashLog.h"
#include "base/core/StringUtils.h"
#include "base/files/Directory.h"
#include "base/files/FileErrors.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/StagedDirectory.h"
#include "base/files/StoredTextCodec.h"
#include "base/locks/DataLocker.h"
#include "editcore/document/EntityTemplate.h"
#include "library/storage/DataBundle.h"
#include "library/storage/DataCache.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolderErrors.h"

namespace {

constexpr const char* kBackupSuffix = "-bkp";

// Recursive because open_current holds it while it calls open, which locks it again on the same
// thread.
std::recursive_mutex& folder_mutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// Whether the last part of path ends in suffix (given in lower case), any
// letter case; with backup also as the "-bkp" backup of such a file.
bool has_suffix(const std::string& path, const std::string& suffix, bool backup) {
  const std::string name = get_last_path_part(path);
  if (ends_with(name, suffix, true)) return true;
  return backup && ends_with(name, suffix + kBackupSuffix, true);
}

// get_access_rights returns a reference, so the empty rights for a folder without description must
// outlive the call.
const AccessRights& no_access_rights() {
  static const AccessRights empty;
  return empty;
}

}  // namespace

const char* const ProjectFolder::default_ifd_filename = "project.ifd";

ProjectFolder::ProjectFolder() = default;
ProjectFolder::~ProjectFolder() = default;

VNResult<std::shared_ptr<ProjectFolder>> ProjectFolder::open(const Path& path, bool write_missing) {
  // Held from the lookup to the insert, so that two threads opening the same directory cannot each
  // build an object for it.
  std::lock_guard<std::recursive_mutex> lock(folder_mutex());
  DataCache& cache = DataCache::get_instance();
  // The cast also gives null when the cache holds another kind of entity at this path; the folder
  // is then loaded as on a plain miss.
  if (auto cached = std::dynamic_pointer_cast<ProjectFolder>(cache.lookup(path))) return cached;
  auto folder = std::make_shared<ProjectFolder>();
  VNResult<void> loaded = folder->load(path, write_missing);
  // Leaves before the insert, so a folder that failed to load is not cached and the next open
  // tries the disk again.
  if (VNErrorPtr error = loaded.get_error()) return error;
  cache.insert(path, folder);
  return folder;
}

VNResult<std::shared_ptr<ProjectFolder>> ProjectFolder::open_current(const Path& path) {
  std::lock_guard<std::recursive_mutex> lock(folder_mutex());
  auto cached = std::dynamic_pointer_cast<ProjectFolder>(DataCache::get_instance().lookup(path));
  if (!cached) return open(path, false);
  // The reload refills the cached object itself, so those who already hold the folder see the new
  // description through it.
  if (cached->stale_on_disk())
    if (VNErrorPtr error = cached->reload()) return error;
  return cached;
}

VNResult<std::shared_ptr<ProjectFolder>> ProjectFolder::open_parent(ProjectFolder& folder, bool write_missing) {
  return open(folder.get_path().get_parent(), write_missing);
}

VNResult<std::shared_ptr<ProjectFolder>> ProjectFolder::create(const Path& path, const std::string& folder_name) {
  std::lock_guard<std::recursive_mutex> lock(folder_mutex());
  VNResult<std::string> made = create_directory(path, false);
  if (VNErrorPtr error = made.get_error())
    return error_with_cause(std::make_shared<VNError_ProjectFolder_CannotCreate>(path.to_string()), error);
  auto folder = std::make_shared<ProjectFolder>();
  // Must come before create_default_ifd, which takes the title and the description path from
  // folder_path_.
  folder->folder_path_ = path;
  folder->create_default_ifd();
  folder->ifd_->folder_name = folder_name;
  VNResult<void> written = folder->write_ifd();
  if (VNErrorPtr error = written.get_error())
    return error_with_cause(std::make_shared<VNError_ProjectFolder_CannotCreate>(path.to_string()), error);
  // Cached only once the description is on disk; after a failed write the next open goes to the
  // directory itself.
  DataCache::get_instance().insert(path, folder);
  return folder;
}

VNResult<void> ProjectFolder::load(const Path& path, bool write_missing) {
  // Starts from nothing, so that a failed reload cannot leave the previous description in place.
  // Clearing parse_error_ is also what allows writes again after a parse failure.
  state_ = IFDState::Empty;
  ifd_.reset();
  parse_error_.reset();
  folder_path_ = path;
  auto cannot_load = [&](const VNErrorPtr& cause, const std::string& arg) {
    return error_with_cause(std::make_shared<VNError_ProjectFolder_CannotLoadFolder>(arg), cause);
  };

  if (!is_directory(path))
    return cannot_load(std::make_shared<VNError_Files_DirectoryDoesNotExist>(path.to_string()), path.to_string());
  VNResult<std::vector<std::string>> files = ::list_files(path);
  if (VNErrorPtr error = files.get_error()) return cannot_load(error, path.to_string());
  // From here on a failure leaves NotRead rather than Empty, unless the description turns out not
  // to parse.
  state_ = IFDState::NotRead;

  // Description files; a "-bkp" backup left by an older run stands for its
  // file when no description file is left.
  std::vector<std::string> found;
  std::vector<std::string> backups;
  for (const std::string& file : files.value()) {
    if (has_suffix(file, ".ifd", false)) {
      // A second description file ends the load, since nothing tells which of the two describes
      // the folder.
      found.push_back(file);
      if (found.size() > 1)
        return cannot_load(std::make_shared<VNError_ProjectFolder_MultipleIFDFiles>(), path.to_string());
    } else if (has_suffix(file, ".ifd", true)) {
      // Cuts by length, so the letter case of the suffix does not matter: "project.ifd-bkp"
      // becomes "project.ifd". Two backups that differ only in the case of "-bkp" yield the same
      // name and count once.
      const std::string stands_for = file.substr(0, file.size() - std::string(kBackupSuffix).size());
      if (std::find(backups.begin(), backups.end(), stands_for) == backups.end()) backups.push_back(stands_for);
    }
  }
  // Backups count only when no description file is left: "a.ifd" beside "b.ifd-bkp" loads a.ifd,
  // while two backups of different files alone are as ambiguous as two descriptions.
  if (found.empty()) {
    if (backups.size() > 1)
      return cannot_load(std::make_shared<VNError_ProjectFolder_MultipleIFDFiles>(), path.to_string());
    found = backups;
  }

  if (found.empty()) {
    create_default_ifd();
    take_disk_stamps();
    // Succeeds with a default description that exists in memory only. The state stays NotRead, so
    // save writes nothing until someone marks the description Modified.
    if (!write_missing) return {};
    VNResult<void> written = write_ifd();
    if (VNErrorPtr error = written.get_error()) return cannot_load(error, path.get_last_part());
    return {};
  }

  ifd_path_ = Path(found.front());
  // Before the read: a change made while it reads shows at the next look.
  take_disk_stamps();
  // The check decodes and parses, so that a damaged file is passed over for a
  // good backup; each outcome is kept to tell a parse failure from the others.
  struct Outcome {
    VNErrorPtr error;
    bool parse_failed = false;
    std::shared_ptr<IFDFile> description;
  };
  std::vector<Outcome> outcomes;
  // May run more than once for one read, first on the file and then on its backup, so each run
  // appends its own outcome instead of overwriting the last.
  auto check = [&outcomes](const std::vector<uint8_t>& bytes) -> VNErrorPtr {
    Outcome outcome;
    VNResult<std::string> text = StoredTextCodec::decode(bytes);
    if (VNErrorPtr error = text.get_error()) {
      outcome.error = error;
    } else {
      outcome.description = std::make_shared<IFDFile>();
      VNResult<void> parsed = IFDFile::parse(*outcome.description, text.value());
      outcome.error = parsed.get_error();
      // Set for parse errors alone; bytes that cannot be decoded fail the check without counting
      // as a parse failure.
      outcome.parse_failed = outcome.error != nullptr;
    }
    outcomes.push_back(outcome);
    return outcome.error;
  };
  VNResult<std::vector<uint8_t>> read = read_file_with_backup_fallback(ifd_path_, check);
  if (VNErrorPtr error = read.get_error()) {
    // create_default_ifd points ifd_path_ at "project.ifd", so the path that was read has to be
    // saved first.
    const Path kept_path = ifd_path_;
    create_default_ifd();
    for (const Outcome& outcome : outcomes) {
      // Compares the pointers, not the messages: only the outcome whose very error the read
      // returned may set ParseFailed, not one from another attempt.
      if (outcome.error != error || !outcome.parse_failed) continue;
      state_ = IFDState::ParseFailed;
      parse_error_ = error;
      // A later write may only go to the file that failed, and is refused anyway.
      ifd_path_ = kept_path;
      break;
    }
    return cannot_load(error, path.to_string());
  }
  // The content returned is the one that passed the check last.
  for (auto it = outcomes.rbegin(); it != outcomes.rend(); ++it) {
    if (!it->error) {
      ifd_ = it->description;
      break;
    }
  }
  state_ = IFDState::InSync;
  return {};
}

// Needs folder_path_ to be set. Replaces ifd_ and ifd_path_ but leaves state_ alone and writes
// nothing, so the caller decides what the new description means.
void ProjectFolder::create_default_ifd() {
  auto ifd = std::make_shared<IFDFile>();
  ifd->folder_name = folder_path_.get_last_part();
  DateTime now;
  now.set_to_now();
  ifd->set_creation_time(now);
  ifd->id = generate_entity_id();
  ifd_ = ifd;
  ifd_path_ = folder_path_ / default_ifd_filename;
}

// Reads both paths as they are now, so they must be final before the call.
void ProjectFolder::take_disk_stamps() {
  directory_stamp_ = FileStamp::of(folder_path_.to_string());
  ifd_stamp_ = FileStamp::of(ifd_path_.to_string());
}

bool ProjectFolder::stale_on_disk() const {
  // Changes not yet written win: the next save writes them over the file.
  if (state_ == IFDState::Modified) return false;
  // The directory only has to be the same one, since adding an entry to it changes its times; the
  // description file must match its stamp in full.
  return !FileStamp::of(folder_path_.to_string()).same_file(directory_stamp_) ||
         FileStamp::of(ifd_path_.to_string()) != ifd_stamp_;
}

VNErrorPtr ProjectFolder::refused_write_error() const {
  auto error = std::make_shared<VNError_ProjectFolder_CannotWriteIFD>(ifd_path_.to_string());
  if (parse_error_) error->set_cause(parse_error_);
  return error;
}

VNResult<void> ProjectFolder::write_ifd() {
  // After a parse failure ifd_ holds a default description, so testing ifd_ alone would let that
  // default overwrite the file.
  if (!ifd_ || parse_error_) return refused_write_error();
  auto cannot_write = [&](const VNErrorPtr& cause) {
    return error_with_cause(std::make_shared<VNError_ProjectFolder_CannotWriteIFD>(ifd_path_.to_string()), cause);
  };
  VNResult<std::vector<uint8_t>> bytes = StoredTextCodec::encode(ifd_->to_json_text(), 1);
  if (VNErrorPtr error = bytes.get_error()) return cannot_write(error);
  // The folder may be one the user chose as the library: only the
  // description's own dead temporaries go.
  VNResult<void> written = write_with_backup(ifd_path_, bytes.value(), TemporarySweep::own_target);
  if (VNErrorPtr error = written.get_error()) return cannot_write(error);
  // Without new stamps the folder's own write would look like another program's change, and
  // open_current would reload it for nothing.
  take_disk_stamps();
  state_ = IFDState::InSync;
  return {};
}

VNResult<void> ProjectFolder::save() {
  // Tested apart from the other states, which return success without writing; here the caller has
  // to learn that changes cannot be stored.
  if (state_ == IFDState::ParseFailed) return refused_write_error();
  if (state_ != IFDState::Modified) return {};
  return write_ifd();
}

void ProjectFolder::set_ifd_state(IFDState state) {
  // load assigns state_ directly, so it is the way out of ParseFailed.
  if (state_ == IFDState::ParseFailed) return;
  state_ = state;
}

VNResult<void> ProjectFolder::rename_folder(const std::string& new_name) {
  if (new_name == folder_path_.get_last_part()) return {};
  std::lock_guard<std::recursive_mutex> lock(folder_mutex());
  const Path old_path = folder_path_;
  Path renamed = folder_path_;
  VNResult<void> done = rename_directory(renamed, new_name);
  if (VNErrorPtr error = done.get_error())
    return error_with_cause(std::make_shared<VNError_ProjectFolder_CannotRenameFolder>(new_name), error);
  // Taken over only after the rename on disk succeeded, so a failure leaves the object naming the
  // directory that still exists. old_path is needed for both steps below: from "/lib/a" to
  // "/lib/b", "/lib/a/project.ifd" becomes "/lib/b/project.ifd".
  folder_path_ = renamed;
  DataCache::get_instance().rename_path(old_path, folder_path_);
  ifd_path_ = ifd_path_.rebase(old_path, folder_path_);
  return {};
}

VNResult<DirectoryKind> classify_directory(const Path& directory) {
  VNResult<std::vector<std::string>> files = list_files(directory);
  if (VNErrorPtr error = files.get_error()) return error;
  bool folder = false;
  for (const std::string& file : files.value()) {
    // A bundle is certain at the first match, but a folder is decided only after the loop, because
    // a ".vnm" file may still follow an ".ifd" one and outranks it.
    if (has_suffix(file, ".vnm", true)) return DirectoryKind::Bundle;
    if (has_suffix(file, ".ifd", true)) folder = true;
  }
  return folder ? DirectoryKind::Folder : DirectoryKind::None;
}

VNResult<std::vector<FolderContentEntry>> ProjectFolder::list_folder_content(
    const Path& directory, const std::vector<std::weak_ptr<VNLock>>& disregard) {
  return list_content(directory, disregard, false);
}

VNResult<std::vector<FolderContentEntry>> ProjectFolder::list_content(const Path& directory,
                                                                      const std::vector<std::weak_ptr<VNLock>>& disregard,
                                                                      bool complete_bundles) {
  VNResult<std::vector<std::string>> subdirectories = list_subdirectories(directory);
  if (VNErrorPtr error = subdirectories.get_error()) return error;
  DataLocker& locker = DataLocker::get_instance();
  std::vector<FolderContentEntry> entries;
  for (const std::string& sub : subdirectories.value()) {
    const Path path(sub);
    std::shared_ptr<VNLock> lock = locker.lock(path, LockMode::Shared, false, "lock:folder-content", disregard);
    // A lock object comes back even when the lock was not granted, so it has to be asked; the
    // subdirectory is then skipped without an error.
    if (!lock->is_held()) continue;
    FolderContentEntry entry;
    entry.path = path;
    VNResult<DirectoryKind> kind = classify_directory(path);
    if (VNErrorPtr error = kind.get_error()) {
      entry.kind = DirectoryKind::Failed;
      entry.error = error;
    } else if (kind.value() == DirectoryKind::Folder) {
      entry.kind = DirectoryKind::Folder;
      VNResult<std::shared_ptr<ProjectFolder>> opened = complete_bundles ? open_current(path) : open(path, false);
      if (VNErrorPtr error = opened.get_error()) {
        // The kind stays Folder here, and Bundle below, with entity left null. Failed stands only
        // for a directory that could not be classified, so callers must look at error and not at
        // the kind alone.
        entry.error = error;
      } else {
        entry.folder = opened.value();
        entry.entity = entry.folder;
      }
    } else if (kind.value() == DirectoryKind::Bundle) {
      entry.kind = DirectoryKind::Bundle;
      VNResult<std::shared_ptr<DataBundle>> opened =
          complete_bundles ? DataBundle::open_complete(sub) : DataBundle::open(sub);
      if (VNErrorPtr error = opened.get_error()) {
        entry.error = error;
      } else {
        entry.bundle = opened.value();
        entry.entity = entry.bundle;
      }
    } else {
      continue;
    }
    lock->release();
    entries.push_back(std::move(entry));
  }
  return entries;
}

VNResult<std::vector<FolderContentEntry>> ProjectFolder::get_content(ProjectFolder& folder) {
  return list_folder_content(folder.get_path());
}

VNResult<std::vector<FolderContentEntry>> ProjectFolder::get_complete_content(ProjectFolder& folder) {
  // Folders, too, are treated differently from get_content: they go through open_current, so those
  // changed on disk are loaded again.
  return list_content(folder.get_path(), {}, true);
}

VNResult<std::vector<std::string>> ProjectFolder::list_content_titles(const Path& directory) {
  VNResult<std::vector<FolderContentEntry>> content = list_folder_content(directory);
  if (VNErrorPtr error = content.get_error()) return error;
  std::vector<std::string> titles;
  for (const FolderContentEntry& entry : content.value()) {
    // Entries with a deletion time are kept, unlike in next_content_number.
    if (!entry.error && entry.entity) titles.push_back(entry.entity->get_title());
  }
  return titles;
}

VNResult<std::vector<std::string>> ProjectFolder::get_content_titles(ProjectFolder& folder) {
  return list_content_titles(folder.get_path());
}

VNResult<int32_t> ProjectFolder::next_content_number(ProjectFolder& folder) {
  VNResult<std::vector<FolderContentEntry>> content = get_content(folder);
  if (VNErrorPtr error = content.get_error()) return error;
  bool any = false;
  int64_t largest = 0;
  for (const FolderContentEntry& entry : content.value()) {
    // Entries without a number do not count, so the next one is never below the start.
    if (!entry.entity || entry.entity->get_deletion_timestamp() != 0 || !entry.entity->has_numbering_number())
      continue;
    any = true;
    largest = std::max<int64_t>(largest, entry.entity->get_number());
  }
  const std::shared_ptr<IFDFile> ifd = folder.get_ifd();
  const int64_t start = ifd ? ifd->content_start : 1;
  // Numbers all below the start do not move it: 3 and 4 with a start of 10 give 10. This also
  // keeps the difference below from being negative.
  if (!any || largest < start) return static_cast<int32_t>(start);
  // A hand-made or synced description may hold an increment of 0 or less.
  const int64_t step = ifd && ifd->content_increment > 0 ? ifd->content_increment : 1;
  // Goes to the next step above the largest number, even if that number is off the grid: start 10,
  // step 5 and largest 22 give 10 + 5 * (12 / 5 + 1) = 25. With largest 20 the result is 25 as
  // well.
  const int64_t next = start + step * ((largest - start) / step + 1);
  // The sum is formed in 64 bits and may pass the 32-bit range: start 1, step 1 and largest
  // 2147483647 give 2147483648, which is brought back to 2147483647.
  const int64_t clamped = std::min<int64_t>(std::max<int64_t>(next, std::numeric_limits<int32_t>::min()),
                                            std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(clamped);
}

// --- DataEntity

void ProjectFolder::set_access_rights(const AccessRights& rights) {
  if (!ifd_) return;
  ifd_->access_rights = rights;
  // The interface returns nothing, so a failed write goes to the crash log only, and the new
  // rights stay in memory.
  VNResult<void> written = write_ifd();
  if (VNErrorPtr error = written.get_error())
    crash_log_message("ProjectFolder::set_access_rights", "not written:" + error->get_message());
}

const AccessRights& ProjectFolder::get_access_rights() { return ifd_ ? ifd_->access_rights : no_access_rights(); }

// Adjusts this object's own paths and leaves the cache alone; set_path is the one that also moves
// the cache entry.
void ProjectFolder::rebase_path(const Path& old_base, const Path& new_base) {
  ifd_path_ = ifd_path_.rebase(old_base, new_base);
  folder_path_ = folder_path_.rebase(old_base, new_base);
}

// Passes false for write_missing, so a reload does not create a description file.
VNErrorPtr ProjectFolder::reload() { return load(folder_path_, false).get_error(); }

// Records a new location without moving anything on disk, unlike rename_folder. The description
// path is rebased from the old location, which is why that is copied first.
void ProjectFolder::set_path(const Path& path) {
  std::lock_guard<std::recursive_mutex> lock(folder_mutex());
  const Path old_path = folder_path_;
  ifd_path_ = ifd_path_.rebase(old_path, path);
  folder_path_ = path;
  DataCache::get_instance().rename_path(old_path, path);
}

int64_t ProjectFolder::get_creation_time() {
  return ifd_ ? DateTime::get_comparable_seconds(ifd_->creation_time) : 0;
}

DateTime ProjectFolder::get_creation_timestamp() { return ifd_ ? ifd_->creation_time : DateTime(); }

// The directory name stands in when there is no description, so delete_from_disk can name the
// folder in its error even then.
std::string ProjectFolder::get_title() { return ifd_ ? ifd_->folder_name : folder_path_.get_last_part(); }

VNErrorPtr ProjectFolder::set_title(const std::string& title) {
  // Without a description nothing changes and no error is returned, as in set_number and
  // remove_number; set_deletion_timestamp returns an error in that case.
  if (!ifd_) return VNErrorPtr();
  ifd_->folder_name = title;
  return write_ifd().get_error();
}

VNResult<std::shared_ptr<ProjectFolder>> ProjectFolder::get_parent_folder() { return open_parent(*this, false); }

VNErrorPtr ProjectFolder::set_number(int32_t number) {
  if (!ifd_) return VNErrorPtr();
  ifd_->has_number = true;
  ifd_->number = number;
  return write_ifd().get_error();
}

VNErrorPtr ProjectFolder::remove_number() {
  if (!ifd_) return VNErrorPtr();
  // Only the flag is cleared. get_number still returns the old value, so ask has_numbering_number
  // before relying on it.
  ifd_->has_number = false;
  return write_ifd().get_error();
}

int32_t ProjectFolder::get_number() { return ifd_ ? ifd_->number : 0; }

bool ProjectFolder::has_numbering_number() {
  if (!ifd_) {
    crash_log_message("ProjectFolder::has_numbering_number", "IFD=null");
    return false;
  }
  return ifd_->has_number;
}

VNErrorPtr ProjectFolder::set_deletion_timestamp(int64_t seconds) {
  if (!ifd_) return refused_write_error();
  ifd_->deletion_time = seconds;
  // Marking first means that a failed write leaves the state Modified: a later save tries again,
  // and open_current does not reload over the change. After a parse failure the mark has no effect
  // and save refuses.
  set_ifd_state(IFDState::Modified);
  return save().get_error();
}

int64_t ProjectFolder::get_deletion_timestamp() { return ifd_ ? ifd_->deletion_time : 0; }

VNErrorPtr ProjectFolder::delete_from_disk() {
  std::lock_guard<std::recursive_mutex> lock(folder_mutex());
  // Dropped from the cache before the tree goes, under the mutex that open takes, so no open can
  // return a folder whose directory is being removed. If the removal fails, the next open loads
  // from disk.
  DataCache::get_instance().remove_subtree(folder_path_);
  VNResult<void> deleted = StagedDirectory::remove_tree(folder_path_);
  if (VNErrorPtr error = deleted.get_error())
    return error_with_cause(std::make_shared<VNError_ProjectFolder_CannotDeleteFolder>(get_title()), error);
  return VNErrorPtr();
}

bool ProjectFolder::has_template() { return ifd_ && ifd_->entity_template != nullptr; }

std::vector<std::shared_ptr<EntityTemplate>> ProjectFolder::get_templates() {
  if (!has_template()) return {};
  return {ifd_->entity_template};
}

// A folder holds at most one template and keeps no enabled flag for it, so both lists are the
// same.
std::vector<std::shared_ptr<EntityTemplate>> ProjectFolder::get_enabled_templates() { return get_templates(); }

// Changes the description in memory without marking it Modified, as do the two removals below;
// save writes the change only after set_ifd_state(Modified).
bool ProjectFolder::set_template(const std::shared_ptr<const EntityTemplate>& tmpl) {
  return ifd_ ? ifd_->set_template(tmpl) : false;
}

void ProjectFolder::remove_all_templates() {
  if (ifd_) ifd_->remove_template();
}

void ProjectFolder::remove_template(const std::string& id) {
  if (ifd_) ifd_->remove_template_by_id(id);
}
