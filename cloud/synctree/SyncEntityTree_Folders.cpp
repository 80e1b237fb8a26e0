// The builders of SyncEntityTree: one library folder, and the server's tree
// walked from its listings.
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>

#include "base/core/DateTime.h"
#include "base/files/Directory.h"
#include "base/files/FileIO.h"
#include "base/files/FilenameUtils.h"
#include "base/files/StoredTextCodec.h"
#include "base/platform/AppDirectories.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/sync/IncompleteServerFiles.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/synctree/UntouchedDescription.h"
#include "cloud/synctree/VNError_Cloud_ServerTreeTooDeep.h"
#include "cloud/synctree/VNError_Cloud_UnsafeServerName.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/IFDFile.h"
#include "library/storage/ProjectFolder.h"

namespace {

constexpr const char* kDescriptionEnding = ".ifd";
constexpr const char* kAnnotationEnding = ".vnm";
constexpr const char* kDescriptionDownloadName = "download.ifd";
constexpr const char* kAnnotationDownloadName = "download.vnm";

bool ends_with_ignoring_case(const std::string& name, const std::string& ending) {
  if (name.size() < ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    const char c = name[name.size() - ending.size() + i];
    if (static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != ending[i]) return false;
  }
  return true;
}

// The name of a listed path when it lies directly in folder and can be one
// part of a local path; nothing for anything a pull could not join safely.
std::optional<std::string> listed_name(const Path& folder, const Path& listed) {
  if (listed.empty()) return std::nullopt;
  const std::string name = listed.get_last_part();
  if (!is_safe_foreign_path_part(name) || !(folder / name == listed)) return std::nullopt;
  return name;
}

std::vector<std::string> readers_of(const AccessRights& rights) {
  std::vector<std::string> users;
  for (const AccessRights::Entry& entry : rights.entries)
    if (entry.may_read) users.push_back(entry.user);
  return users;
}

// Removes the fetch's temporary directory on every way out.
struct TemporaryDirectoryGuard {
  Path directory;
  ~TemporaryDirectoryGuard() {
    if (!directory.empty()) (void)delete_directory_recursive(directory, true);
  }
};

// Downloads the server file remote through a temporary directory of its own;
// its stored bytes and their decoded text.
VNErrorPtr fetch_server_file(RemoteStorage& storage, const Path& remote, const char* download_name,
                             std::vector<uint8_t>& bytes, std::string& text) {
  TemporaryDirectoryGuard guard;
  {
    VNResult<std::string> made = AppDirectories::get_instance()->create_unique_temporary_directory();
    if (!made.ok()) return made.get_error();
    guard.directory = Path(made.value());
  }
  const Path local = guard.directory / download_name;
  if (VNErrorPtr failed = storage.download_file(remote, local)) return failed;
  VNResult<std::vector<uint8_t>> read = read_file(local);
  if (!read.ok()) return read.get_error();
  bytes = std::move(read.value());
  // Bounded as the annotation reader bounds its text.
  VNResult<std::string> decoded = StoredTextCodec::decode(bytes, VNMFile::kMaxTextBytes);
  if (!decoded.ok()) return decoded.get_error();
  text = std::move(decoded.value());
  return nullptr;
}

// The stored bytes of the server file remote after parse took its text;
// nothing after an error of either, which is recorded in tree.
std::optional<std::vector<uint8_t>> fetch_and_parse(SyncEntityTree& tree, RemoteStorage& storage, const Path& remote,
                                                    const char* download_name,
                                                    const std::function<VNErrorPtr(const std::string&)>& parse) {
  std::vector<uint8_t> bytes;
  std::string text;
  VNErrorPtr failed = fetch_server_file(storage, remote, download_name, bytes, text);
  if (!failed) failed = parse(text);
  if (failed) {
    tree.add_error(failed);
    return std::nullopt;
  }
  return bytes;
}

std::shared_ptr<RemoteFolderContent> list_server_folder(RemoteStorage* storage, const Path& path) {
  std::shared_ptr<RemoteFolderContent> content;
  if (storage) {
    // A listing that throws counts as one that failed: the scan goes on.
    try {
      content = storage->get_folder_content(path);
    } catch (const std::exception&) {
      content.reset();
    }
  }
  if (!content) {
    content = std::make_shared<RemoteFolderContent>();
    content->error = std::make_shared<VNError_Cloud_CannotListFolderContent>(path.to_string());
  }
  return content;
}

}  // namespace

std::shared_ptr<SyncEntity> SyncEntityTree::add_item_for_local_folder(const std::shared_ptr<ProjectFolder>& folder,
                                                                      const Path& library_root,
                                                                      const Path& base_path) {
  const std::shared_ptr<const IFDFile> ifd =
      folder->get_ifd_state() == ProjectFolder::IFDState::InSync ? folder->get_ifd_const() : nullptr;
  if (ifd && ifd->deletion_time != 0) return nullptr;
  auto entity = std::make_shared<SyncEntity>();
  entity->mType = SyncEntity::kTypeFolder;
  const Path directory = folder->get_path();
  entity->mPath = Path::join(base_path, directory.get_path_below(library_root, "SyncEntityTree::add_item_for_local_folder"));
  if (ifd) {
    entity->mHasIFD = true;
    entity->mUntouchedDescription = UntouchedDescription::is_untouched(*ifd, directory.get_last_part());
    entity->mId = ifd->id;
    entity->mTitle = ifd->folder_name;
    entity->mTimestamp = ifd->last_modification;
    entity->mUsersWithSyncAccess = readers_of(folder->get_access_rights());
    entity->mFiles.push_back(
        SyncEntityFile{folder->get_ifd_path().get_last_part(), SyncEntity::kFolderDescriptionMime, true, {}});
  } else {
    VNResult<int64_t> time = get_directory_modification_time(directory);
    entity->mTimestamp = time.ok() ? time.value() : now_seconds();
    entity->mTitle = directory == library_root ? base_path.get_last_part() : directory.get_last_part();
  }
  add_entry(entity);
  return entity;
}

std::shared_ptr<SyncEntity> SyncEntityTree::add_listed_remote_folder(const Path& server_path,
                                                                  std::shared_ptr<RemoteFolderContent>& subfolders) {
  subfolders.reset();
  const std::shared_ptr<RemoteStorage> storage = get_storage();
  const std::shared_ptr<RemoteFolderContent> content = list_server_folder(storage.get(), server_path);
  if (content->error) {
    add_error(content->error);
    return nullptr;
  }
  VNErrorPtr unsafe;
  int descriptions = 0, annotations = 0;
  Path description_path, annotation_path;
  for (const Path& file : content->files) {
    std::optional<std::string> name = listed_name(server_path, file);
    if (!name) {
      if (!unsafe) unsafe = std::make_shared<VNError_Cloud_UnsafeServerName>(shown_server_folder(server_path), file.to_string());
      continue;
    }
    if (ends_with_ignoring_case(*name, kDescriptionEnding)) {
      ++descriptions;
      description_path = file;
    } else if (ends_with_ignoring_case(*name, kAnnotationEnding)) {
      ++annotations;
      annotation_path = file;
    }
  }

  auto entity = std::make_shared<SyncEntity>();
  entity->mPath = server_path;
  if (descriptions == 1) {
    IFDFile ifd;
    std::optional<std::vector<uint8_t>> bytes =
        fetch_and_parse(*this, *storage, description_path, kDescriptionDownloadName,
                        [&](const std::string& text) { return IFDFile::parse(ifd, text).get_error(); });
    if (!bytes) return nullptr;
    entity->mType = SyncEntity::kTypeFolder;
    entity->mHasIFD = true;
    // The server's root keeps the name of no directory that made it.
    entity->mUntouchedDescription = UntouchedDescription::is_untouched(ifd, server_path.get_last_part());
    entity->mId = ifd.id;
    entity->mTitle = ifd.folder_name;
    entity->mTimestamp = ifd.last_modification;
    entity->mUsersWithSyncAccess = readers_of(ifd.access_rights);
    entity->mFiles.push_back(
        SyncEntityFile{description_path.get_last_part(), SyncEntity::kFolderDescriptionMime, true, std::move(*bytes)});
  } else if (annotations == 1) {
    VNMFile vnm;
    std::optional<std::vector<uint8_t>> bytes =
        fetch_and_parse(*this, *storage, annotation_path, kAnnotationDownloadName,
                        [&](const std::string& text) { return vnm.parse_text(text).get_error(); });
    if (!bytes) return nullptr;
    entity->mType = SyncEntity::kTypeDataBundle;
    entity->mId = vnm.id;
    entity->mTitle = vnm.title;
    entity->mTimestamp = vnm.last_modification;
    entity->mFiles.push_back(
        SyncEntityFile{annotation_path.get_last_part(), SyncEntity::kAnnotationMime, true, std::move(*bytes)});
    VNErrorPtr elements_error;
    for (const AuxiliaryFile& file :
         vnm.list_referenced_files(true, "SyncEntityTree::add_item_for_remote_folder", &elements_error)) {
      if (!is_safe_foreign_path_part(file.filename)) {
        if (!unsafe) unsafe = std::make_shared<VNError_Cloud_UnsafeServerName>(shown_server_folder(server_path), file.filename);
        continue;
      }
      entity->mFiles.push_back(SyncEntityFile{file.filename, file.mime_type, false, {}});
    }
    // Without its elements the bundle's other files are unknown; a pull
    // or a push must not take the missing ones for gone.
    if (elements_error) entity->mListError = elements_error;
  } else {
    entity->mType = SyncEntity::kTypeFolder;
    entity->mTitle = server_path.get_last_part();
  }
  if (unsafe && !entity->mListError) entity->mListError = unsafe;
  add_entry(entity);
  if (entity->mType == SyncEntity::kTypeDataBundle) {
    ++mNumDataBundles;
  } else {
    ++mNumFolders;
    subfolders = content;
  }
  return entity;
}

std::shared_ptr<SyncEntity> SyncEntityTree::add_item_for_remote_folder(const Path& server_path) {
  std::shared_ptr<RemoteFolderContent> content;
  std::shared_ptr<SyncEntity> top = add_listed_remote_folder(server_path, content);
  if (!top || !content) return top;
  // The folders being walked, outermost first, each with its next subfolder:
  // a walk on the heap, so that no server's nesting can exhaust the stack.
  struct Level {
    std::shared_ptr<SyncEntity> folder;
    std::shared_ptr<RemoteFolderContent> content;
    size_t next = 0;
  };
  const int pending_before = mNumPendingFolders;
  int blocked_for_depth = 0;
  std::vector<Level> levels;
  auto enter = [&](const std::shared_ptr<SyncEntity>& folder, const std::shared_ptr<RemoteFolderContent>& listed) {
    mNumPendingFolders += static_cast<int>(listed->folders.size());
    tell_scan_progress();
    levels.push_back({folder, listed, 0});
  };
  auto subfolder_done = [&] {
    --mNumPendingFolders;
    tell_scan_progress();
  };
  enter(top, content);
  while (!levels.empty()) {
    if (levels.back().next == levels.back().content->folders.size()) {
      levels.pop_back();
      if (!levels.empty()) subfolder_done();
      continue;
    }
    const std::shared_ptr<SyncEntity> folder = levels.back().folder;
    const Path subfolder = levels.back().content->folders[levels.back().next++];
    if (!take_remote_subfolder(*folder, subfolder)) {
      --mNumPendingFolders;
      continue;
    }
    std::shared_ptr<RemoteFolderContent> listed;
    std::shared_ptr<SyncEntity> child = add_listed_remote_folder(subfolder, listed);
    // Only its listing tells a bundle from a folder. A folder too deep is
    // dropped and never walked; the folder that holds it is not synced, as
    // one that holds an unusable name.
    if (VNErrorPtr too_deep = child ? depth_error(child->mPath, child->mType) : nullptr) {
      drop_newest_entry(child);
      if (child->mType == SyncEntity::kTypeFolder) --mNumFolders;
      if (blocked_for_depth == kMaxFoldersBlockedForDepth) {
        add_error(std::make_shared<VNError_Cloud_ServerTreeTooDeep>(child->mPath.to_string()));
        mNumPendingFolders = pending_before;
        tell_scan_progress();
        return top;
      }
      ++blocked_for_depth;
      if (!folder->mListError) folder->mListError = too_deep;
      // Nothing below a folder that is not synced is looked at any further.
      Level& level = levels.back();
      mNumPendingFolders -= static_cast<int>(level.content->folders.size() - level.next);
      level.next = level.content->folders.size();
      subfolder_done();
      continue;
    }
    if (child) {
      folder->mChildren.push_back(child);
      child->mParent = folder;
    }
    if (child && listed) {
      enter(child, listed);
    } else {
      subfolder_done();
    }
  }
  return top;
}

bool SyncEntityTree::take_remote_subfolder(SyncEntity& folder, const Path& subfolder) {
  std::optional<std::string> name = listed_name(folder.mPath, subfolder);
  if (!name) {
    // Never joined to a local path, never deleted: the folder is left alone.
    if (!folder.mListError)
      folder.mListError = std::make_shared<VNError_Cloud_UnsafeServerName>(shown_server_folder(folder.mPath), subfolder.to_string());
    return false;
  }
  if (name->rfind(kIncompleteUploadPrefix, 0) == 0) {
    if (const std::shared_ptr<RemoteStorage> storage = get_storage())
      (void)storage->delete_folder(subfolder);
    return false;
  }
  return true;
}

std::string SyncEntityTree::shown_server_folder(const Path& path) const {
  if (!path.empty()) return path.to_string();
  const std::shared_ptr<RemoteStorage> storage = get_storage();
  return storage ? storage->get_data_directory_name() : std::string();
}

void SyncEntityTree::read_descriptions_met_by(const SyncEntityTree& local) {
  const std::shared_ptr<RemoteStorage> storage = get_storage();
  if (!storage) return;
  for (const std::shared_ptr<SyncEntity>& entity : mEntries) {
    if (entity->mType != SyncEntity::kTypeFolder || !entity->mHasIFD) continue;
    const std::shared_ptr<SyncEntity> mine = local.find_entry(entity->mPath);
    if (!mine || !mine->mHasIFD || mine->mId == entity->mId) continue;
    auto file = std::find_if(entity->mFiles.begin(), entity->mFiles.end(),
                             [](const SyncEntityFile& f) { return f.mMime == SyncEntity::kFolderDescriptionMime; });
    if (file == entity->mFiles.end() || !file->mContent.empty()) continue;
    // One that does not read stays a description like any other.
    std::vector<uint8_t> bytes;
    std::string text;
    if (fetch_server_file(*storage, entity->mPath / file->mFilename, kDescriptionDownloadName, bytes, text)) continue;
    IFDFile ifd;
    if (!IFDFile::parse(ifd, text).ok() || ifd.id != entity->mId) continue;
    entity->mUntouchedDescription = UntouchedDescription::is_untouched(ifd, entity->mPath.get_last_part());
    file->mContent = std::move(bytes);
  }
}

void SyncEntityTree::scan_server() {
  mNumDataBundles = 0;
  mNumFolders = 0;
  mNumErrors = 0;
  mErrors.clear();
  mEntries.clear();
  index_.clear();
  mNumPendingFolders = 1;
  mRoot = add_item_for_remote_folder(Path());
  --mNumPendingFolders;
}

void SyncEntityTree::tell_scan_progress() {
  mScanProgressListeners.dispatch(mNumDataBundles, mNumFolders, mNumErrors, mNumPendingFolders);
}
