// The two scans that fill a tree: the image library on disk, and the server
// from its directory cache or its listings.
#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <unordered_map>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/core/CrashLog.h"
#include "base/files/Directory.h"
#include "base/files/FilenameUtils.h"
#include "base/logging/Logging.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/sync/SyncStateJsonText.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/synctree/VNError_Cloud_CannotScanLocalDirectoryTree.h"
#include "cloud/synctree/VNError_Cloud_ServerRefusesName.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ProjectFolder.h"

namespace {

VNErrorPtr scan_error(const Path& directory, const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_Cloud_CannotScanLocalDirectoryTree>(directory.to_string());
  if (cause) error->set_cause(cause);
  return error;
}

void link_child(const std::shared_ptr<SyncEntity>& folder, const std::shared_ptr<SyncEntity>& child) {
  folder->mChildren.push_back(child);
  child->mParent = folder;
}

// Whether entity is a bundle read from an annotation file of another name
// than the library's own: another system's copy, standing alone.
bool read_from_a_copy(const SyncEntity& entity) {
  if (entity.mType != SyncEntity::kTypeDataBundle || entity.mListError) return false;
  for (const SyncEntityFile& file : entity.mFiles)
    if (file.mMime == SyncEntity::kAnnotationMime) return file.mFilename != DataBundle::kAnnotationFileName;
  return false;
}

}  // namespace

VNErrorPtr SyncEntityTree::fill_from_local_storage(const std::string& root_directory,
                                                   const LocalScanOptions& options) {
  const Path root(root_directory);
  deleted_bundle_times_.clear();
  VNResult<std::shared_ptr<ProjectFolder>> opened = ProjectFolder::open_current(root);
  if (!opened.ok()) return scan_error(root, opened.get_error());
  mRoot = add_item_for_local_folder(opened.value(), root, Path(options.base_path));
  // A root marked deleted leaves nothing its content could be linked to; an
  // empty tree would read as a library whose every entry was deleted.
  if (!mRoot) return scan_error(root, nullptr);
  return fill_folder_content_from_local_storage_recursive(opened.value(), mRoot, root_directory, options);
}

VNErrorPtr SyncEntityTree::fill_folder_content_from_local_storage_recursive(
    const std::shared_ptr<ProjectFolder>& folder, const std::shared_ptr<SyncEntity>& entity,
    const std::string& root_directory, const LocalScanOptions& options) {
  const Path root(root_directory);
  const Path base(options.base_path);
  const Path directory = folder->get_path();
  // Every bundle's elements name its files: each annotation is read whole, once.
  VNResult<std::vector<FolderContentEntry>> content = ProjectFolder::get_complete_content(*folder);
  if (!content.ok()) return scan_error(directory, content.get_error());
  for (const FolderContentEntry& entry : content.value()) {
    if (entry.error) {
      // Kept, so that the planning never takes it for deleted; it touches
      // nothing at or below an entity with mListError.
      auto unreadable = std::make_shared<SyncEntity>();
      unreadable->mType = entry.kind == DirectoryKind::Bundle ? SyncEntity::kTypeDataBundle : SyncEntity::kTypeFolder;
      unreadable->mPath =
          Path::join(base, entry.path.get_path_below(root, "SyncEntityTree::fill_folder_content_from_local_storage_recursive-1"));
      unreadable->mTitle = entry.path.get_last_part();
      unreadable->mListError = entry.error;
      add_entry(unreadable);
      link_child(entity, unreadable);
      continue;
    }
    if (entry.folder) {
      std::shared_ptr<SyncEntity> child = add_item_for_local_folder(entry.folder, root, base);
      if (!child) {
        note_deleted_folder(*entry.folder, 0);
        continue;
      }
      // The scan recurses once per level, as the plan does over the tree: a
      // folder too deep is left out, and this folder is not synced.
      if (VNErrorPtr too_deep = depth_error(child->mPath, child->mType)) {
        drop_newest_entry(child);
        if (!entity->mListError) entity->mListError = too_deep;
        continue;
      }
      link_child(entity, child);
      if (VNErrorPtr failed = fill_folder_content_from_local_storage_recursive(entry.folder, child, root_directory, options))
        return scan_error(directory, failed);
    } else if (entry.bundle) {
      const Path path = Path::join(
          base, entry.bundle->get_path().get_path_below(root, "SyncEntityTree::fill_folder_content_from_local_storage_recursive-2"));
      std::shared_ptr<SyncEntity> child = SyncEntity::create_item_for_local_data_bundle(entry.bundle, path);
      if (!child) {
        note_deleted_bundle(*entry.bundle);
        continue;
      }
      add_entry(child);
      link_child(entity, child);
    }
  }
  if (options.include_vni_files) {
    VNResult<std::vector<std::string>> files = list_files(directory);
    if (!files.ok()) return scan_error(directory, files.get_error());
    for (const std::string& file : files.value()) {
      const Path file_path(file);
      if (!ends_with(file_path.get_last_part(), ".vni", true)) continue;
      const Path path = Path::join(
          base, file_path.get_path_below(root, "SyncEntityTree::fill_folder_content_from_local_storage_recursive"));
      std::shared_ptr<SyncEntity> child = SyncEntity::create_item_for_local_vni_file(file_path, path);
      if (!child) continue;
      add_entry(child);
      link_child(entity, child);
    }
  }
  return nullptr;
}

void SyncEntityTree::note_deleted_folder(ProjectFolder& folder, int depth) {
  if (depth > kMaxFolderDepth) return;
  VNResult<std::vector<FolderContentEntry>> content = ProjectFolder::get_complete_content(folder);
  if (!content.ok()) return;
  for (const FolderContentEntry& entry : content.value()) {
    if (entry.folder) note_deleted_folder(*entry.folder, depth + 1);
    else if (entry.bundle) note_deleted_bundle(*entry.bundle);
  }
}

void SyncEntityTree::note_deleted_bundle(DataBundle& bundle) {
  const std::shared_ptr<VNMFile> annotation = bundle.get_vnm_file();
  if (!annotation || annotation->id.empty()) return;
  int64_t& newest = deleted_bundle_times_[annotation->id];
  newest = std::max(newest, annotation->last_modification);
}

void SyncEntityTree::refuse_names_that_are_not_utf8(const std::string& shown_root) {
  for (const std::shared_ptr<SyncEntity>& entity : mEntries) {
    if (entity->mPath.empty()) continue;
    const std::string name = entity->mPath.get_last_part();
    if (is_valid_utf8(name)) continue;
    const Path folder_path = entity->mPath.get_parent();
    const std::shared_ptr<SyncEntity> folder = find_entry(folder_path);
    if (!folder || folder->mListError) continue;
    folder->mListError = std::make_shared<VNError_Cloud_ServerRefusesName>(
        folder_path.empty() ? shown_root : folder_path.to_string(), name);
  }
}

int SyncEntityTree::fill_from_cloud_server(bool force_listing) {
  if (!force_listing) {
    VNErrorPtr failed = loadServerTreeCache();
    if (!failed) {
      list_marked_entries_again();
      return kFilledFromCache;
    }
    log_error("SyncEntityTree", Logging::Sync,
              "fill_from_cloud_server, loadServerTreeCache error=" + failed->get_message());
    if (!mEntries.empty()) {
      log_error("SyncEntityTree", Logging::Sync,
                "fill_from_cloud_server, loadServerTreeCache nEntries=" + std::to_string(mEntries.size()));
      crash_log_message("SyncEntityTree::fill_from_cloud_server error with nonempty mEntries", failed->get_message());
    }
  }
  tell_scan_progress();
  scan_server();
  return mErrors.empty() ? kFilledByScan : kFilledByScanWithErrors;
}

void SyncEntityTree::take_library_knowledge(const SyncEntityTree& local,
                                            const std::shared_ptr<SyncStateDatabase>& state) {
  library_bundle_times_.clear();
  synced_bundles_.clear();
  recorded_times_.clear();
  recorded_id_times_.clear();
  // A photo its user deleted here since the last run is still held in its
  // record: a copy older than that is no version this computer would take,
  // at the recorded place or wherever another device moved it since.
  if (state)
    for (const SyncStateItem& item : state->get_items()) {
      if (local.find_entry(item.path)) continue;
      recorded_times_[item.remote_path.to_string()] = item.mod_time;
      if (!item.id.empty()) {
        int64_t& newest = recorded_id_times_[item.id];
        newest = std::max(newest, item.mod_time);
      }
    }
  for (const auto& [id, time] : local.deleted_bundle_times_) {
    int64_t& newest = library_bundle_times_[id];
    newest = std::max(newest, time);
  }
  for (const std::shared_ptr<SyncEntity>& entity : local.get_entries()) {
    // Only a bundle the sync read: a kind taken from an error is never carried.
    if (entity->mType != SyncEntity::kTypeDataBundle || entity->mListError || entity->mId.empty()) continue;
    int64_t& newest = library_bundle_times_[entity->mId];
    newest = std::max(newest, entity->mTimestamp);
    if (!state) continue;
    const std::optional<SyncStateItem> item = state->find_item_by_path(entity->mPath);
    if (item) synced_bundles_.insert(item->remote_path.to_string());
  }
}

void SyncEntityTree::list_again_at_next_run(const Path& path, const VNErrorPtr& why) {
  const std::shared_ptr<SyncEntity> entity = find_entry(path);
  if (entity && !entity->mListError) entity->mListError = why;
}

std::optional<bool> SyncEntityTree::parent_lists(
    const Path& path, std::map<std::string, std::shared_ptr<RemoteFolderContent>>& parents) {
  const Path parent = path.get_parent();
  std::shared_ptr<RemoteFolderContent>& content = parents[parent.to_string()];
  if (!content) {
    const std::shared_ptr<RemoteStorage> storage = get_storage();
    if (storage) {
      try {
        content = storage->get_folder_content(parent);
      } catch (const std::exception&) {
        content.reset();
      }
    }
    if (!content) {
      content = std::make_shared<RemoteFolderContent>();
      content->error = std::make_shared<VNError_Cloud_CannotListFolderContent>(shown_server_folder(parent));
    }
  }
  if (content->error) return std::nullopt;
  return std::find(content->folders.begin(), content->folders.end(), path) != content->folders.end();
}

void SyncEntityTree::list_marked_entries_again() {
  std::vector<Path> paths = std::move(list_again_);
  list_again_.clear();
  // The cache is every computer's: one that never held the photo reads a
  // lone copy of its annotation that is older than this computer's.
  for (const std::shared_ptr<SyncEntity>& cached : mEntries)
    if (read_from_a_copy(*cached) && is_older_than_library_copy(*cached)) paths.push_back(cached->mPath);
  // Outermost first: a marked entry below another is listed with it.
  std::sort(paths.begin(), paths.end(),
            [](const Path& a, const Path& b) { return a.count_parts() < b.count_parts(); });
  std::vector<Path> listed;
  // The listings of the parents, each made once.
  std::map<std::string, std::shared_ptr<RemoteFolderContent>> parents;
  for (const Path& path : paths) {
    if (std::any_of(listed.begin(), listed.end(), [&](const Path& above) { return path.is_below_or_equal(above); }))
      continue;
    listed.push_back(path);
    // The kinds of the readable bundles the cache held, which the listing
    // below replaces: such a bundle whose annotation went must not turn into
    // a plain folder. One marked itself was an error, whose kind is a guess.
    std::unordered_set<std::string> were_bundles;
    for (const std::shared_ptr<SyncEntity>& cached : mEntries)
      if (cached->mType == SyncEntity::kTypeDataBundle && cached->mPath.is_below(path) && !cached->mId.empty())
        were_bundles.insert(cached->mPath.to_string());
    const std::shared_ptr<SyncEntity> parent = path.empty() ? nullptr : find_entry(path.get_parent());
    if (parent) {
      auto& children = parent->mChildren;
      children.erase(std::remove_if(children.begin(), children.end(),
                                    [&](const std::weak_ptr<SyncEntity>& child) {
                                      const std::shared_ptr<SyncEntity> c = child.lock();
                                      return !c || c->mPath == path;
                                    }),
                     children.end());
    }
    remove_entries(path);
    // Only its parent's listing tells that an entry is gone: its own may fail
    // while it stands (a server that lists a name it cannot resolve).
    std::optional<bool> present = path.empty() ? std::optional<bool>(true) : parent_lists(path, parents);
    if (present && !*present) continue;
    mNumPendingFolders = 1;
    tell_scan_progress();
    std::shared_ptr<SyncEntity> entity = add_item_for_remote_folder(path, were_bundles);
    mNumPendingFolders = 0;
    tell_scan_progress();
    if (entity && !path.empty()) entity->mFolderStamp = parents[path.get_parent().to_string()]->stamp_of(path);
    if (path.empty()) {
      mRoot = entity;
    } else if (entity && parent) {
      parent->mChildren.push_back(entity);
      entity->mParent = parent;
    }
  }
  add_new_siblings_of_listed_again(parents);
}

void SyncEntityTree::add_new_siblings_of_listed_again(
    const std::map<std::string, std::shared_ptr<RemoteFolderContent>>& parents) {
  // A folder renamed on the server since the cache was saved (as another
  // system's rename leaves a folder that failed) is found beside the marked
  // one: its parent was listed for that one.
  for (const auto& [parent_text, content] : parents) {
    const std::shared_ptr<SyncEntity> parent = find_entry(Path(parent_text));
    if (!content || content->error || !parent || parent->mListError) continue;
    for (const Path& folder : content->folders) {
      if (find_entry(folder) || !take_remote_subfolder(*parent, folder)) continue;
      mNumPendingFolders = 1;
      tell_scan_progress();
      std::shared_ptr<SyncEntity> entity = add_item_for_remote_folder(folder);
      mNumPendingFolders = 0;
      tell_scan_progress();
      if (!entity) continue;
      entity->mFolderStamp = content->stamp_of(folder);
      parent->mChildren.push_back(entity);
      entity->mParent = parent;
    }
  }
}
