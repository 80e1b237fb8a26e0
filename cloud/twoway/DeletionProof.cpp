#include "cloud/twoway/DeletionProof.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cloud/storage/RemoteFolderContent.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/synctree/SyncOwnedNames.h"
#include "cloud/synctree/VNError_Cloud_FolderInBundle.h"
#include "cloud/twoway/TwoWaySyncAction.h"
#include "cloud/twoway/VNError_Cloud_DeletionHeldBack.h"
#include "library/storage/DataEntity.h"
#include "library/storage/FolderContentEntry.h"
#include "library/storage/ProjectFolder.h"
#include "media/image/MimeTypes.h"

namespace {

std::vector<std::shared_ptr<SyncEntity>> error_entities(const SyncEntityTree& tree) {
  std::vector<std::shared_ptr<SyncEntity>> errors;
  for (const std::shared_ptr<SyncEntity>& entity : tree.get_entries())
    if (entity->mListError) errors.push_back(entity);
  return errors;
}

bool is_picture(const SyncEntityFile& file) {
  const std::string mime = file.mMime.empty() ? mime_type_for_filename(file.mFilename) : file.mMime;
  return is_supported_image_mime_type(mime, 0) || is_supported_image_mime_type(mime_type_for_filename(file.mFilename), 0);
}

// The nearest entity at or above path's parent that the tree holds.
std::shared_ptr<SyncEntity> nearest_above(const SyncEntityTree& tree, const Path& path) {
  for (Path at = path.get_parent();; at = at.get_parent()) {
    if (std::shared_ptr<SyncEntity> found = tree.find_entry(at)) return found;
    if (at.empty()) return nullptr;
  }
}

bool on_disk(const Path& path, bool directory) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::symlink_status(path.to_string(), ec);
  if (ec) return false;
  return directory ? std::filesystem::is_directory(status) : std::filesystem::is_regular_file(status);
}

}  // namespace

DeletionProof::DeletionProof(const SyncEntityTree& local, const SyncEntityTree& remote,
                             std::shared_ptr<SyncStateDatabase> state, std::optional<Path> library_root,
                             std::shared_ptr<RemoteStorage> storage)
    : local_(local),
      remote_(remote),
      state_(std::move(state)),
      library_root_(std::move(library_root)),
      storage_(std::move(storage)),
      local_errors_(error_entities(local)),
      remote_errors_(error_entities(remote)) {}

bool DeletionProof::is_unlistable(const SyncEntity& entity) {
  return entity.mType == SyncEntity::kTypeFolder &&
         dynamic_cast<const VNError_Cloud_CannotListFolderContent*>(entity.mListError.get()) != nullptr;
}

bool DeletionProof::is_unwalked(const SyncEntity& entity) {
  return entity.mType == SyncEntity::kTypeFolder && entity.mListError && SyncOwnedNames::is_reserved(entity.mPath);
}

std::vector<Path> DeletionProof::met_paths(const SyncEntity& error) {
  std::vector<Path> paths{error.mPath};
  if (const auto* moved_in = dynamic_cast<const VNError_Cloud_FolderInBundle*>(error.mListError.get()))
    paths.emplace_back(moved_in->get_name());
  return paths;
}

bool DeletionProof::pushes_what_the_server_lost(const TwoWaySyncAction& action) {
  return action.mAction == SyncAction::PUSH_NEW && action.mLocal && !action.mRemote &&
         action.mLocal->mType == SyncEntity::kTypeDataBundle && action.mRemoteChange == SyncEntityChange::DELETED;
}

std::optional<DeletionProof::HeldBack> DeletionProof::check(const TwoWaySyncAction& action) const {
  if (!state_) return std::nullopt;
  if ((action.mAction == SyncAction::DELETE_LOCAL || pushes_what_the_server_lost(action)) && action.mLocal &&
      !action.mRemote) {
    const std::optional<SyncStateItem> item = state_->find_item_by_path(action.mLocal->mPath);
    if (item) return check_side(*action.mLocal, *item, true);
  } else if (action.mAction == SyncAction::DELETE_REMOTE && action.mRemote && !action.mLocal) {
    const std::optional<SyncStateItem> item = state_->find_item_by_remote_path(action.mRemote->mPath);
    if (item) return check_side(*action.mRemote, *item, false);
  }
  return std::nullopt;
}

std::optional<DeletionProof::HeldBack> DeletionProof::check_side(const SyncEntity& entry, const SyncStateItem& item,
                                                                 bool gone_on_server) const {
  const SyncEntityTree& side = gone_on_server ? remote_ : local_;
  const Path gone = gone_on_server ? item.remote_path : item.path;
  auto held = [&](const Path& holder, bool kind_changed) {
    HeldBack back;
    back.error = std::make_shared<VNError_Cloud_DeletionHeldBack>(entry.mPath.to_string(), holder.to_string(),
                                                                 gone_on_server, kind_changed);
    if (kind_changed) back.namesake = holder;
    return std::optional<HeldBack>(back);
  };
  // The user's own deletion needs no other proof.
  if (!gone_on_server && deleted_by_user(gone)) return std::nullopt;
  // An entry of the other kind at its place is another entry only when it
  // reads with an id of its own.
  if (const std::shared_ptr<SyncEntity> there = side.find_entry(gone)) {
    if (!there->mListError && there->mType != entry.mType && (there->mId.empty() || there->mId == entry.mId))
      return held(gone, true);
    if (there->mListError) return held(gone, false);
    return std::nullopt;
  }
  // Only a listing of the place above it shows it gone.
  const std::shared_ptr<SyncEntity> above = nearest_above(side, gone);
  if (!above || above->mListError || above->mType != SyncEntity::kTypeFolder) return held(above ? above->mPath : gone, false);
  for (const std::shared_ptr<SyncEntity>& suspect : gone_on_server ? remote_errors_ : local_errors_)
    if (could_be(*suspect, entry, item, gone_on_server)) return held(suspect->mPath, false);
  return std::nullopt;
}

bool DeletionProof::could_be(const SyncEntity& suspect, const SyncEntity& entry, const SyncStateItem& item,
                             bool on_server) const {
  // A bundle that another photo or folder was moved into holds either kind,
  // unwalked.
  const auto* moved_in = dynamic_cast<const VNError_Cloud_FolderInBundle*>(suspect.mListError.get());
  const bool holds_moved_in = moved_in != nullptr;
  if (entry.mType == SyncEntity::kTypeFolder && suspect.mType != SyncEntity::kTypeFolder && !holds_moved_in) return false;
  // A folder this device synced while it could be listed may have taken in
  // anything since, however long it has been dark; one never listed (a
  // volume's lost+found) is told by the time below.
  if (is_unlistable(suspect) && synced_here(suspect, on_server)) return true;
  // What stood there when the entry was last seen on both sides is another
  // entry; into a bundle that failed before, something may have moved since.
  const std::optional<int64_t> met =
      state_->error_entity_met_at(on_server, moved_in ? Path(moved_in->get_name()) : suspect.mPath);
  if (!met || *met <= item.last_sync) return false;
  if (is_unlistable(suspect) || holds_moved_in) return true;
  // The scan never walks a server folder of a name the sync keeps: the entry
  // may have been moved into it, one level down.
  if (on_server && is_unwalked(suspect) && holds_moved_entry(suspect, entry)) return true;
  // A folder moved with the entry in it keeps it: what the scan read below
  // the suspect may hold the entry under its own id.
  if (suspect.mType == SyncEntity::kTypeFolder && holds_id_below(suspect, entry)) return true;
  if (entry.mType == SyncEntity::kTypeDataBundle) {
    return std::any_of(entry.mFiles.begin(), entry.mFiles.end(), [&](const SyncEntityFile& file) {
      return is_picture(file) && holds_file(suspect, file.mFilename, on_server);
    });
  }
  return std::any_of(entry.mChildren.begin(), entry.mChildren.end(), [&](const std::weak_ptr<SyncEntity>& weak) {
    const std::shared_ptr<SyncEntity> child = weak.lock();
    return child && holds_folder(suspect, child->mPath.get_last_part(), on_server);
  });
}

std::optional<Path> DeletionProof::unreadable_origin(const SyncEntity& pushed,
                                                     const std::function<Path(const Path&)>& library_place) const {
  if (!state_ || pushed.mType != SyncEntity::kTypeDataBundle || state_->find_item_by_path(pushed.mPath)) return std::nullopt;
  for (const std::shared_ptr<SyncEntity>& suspect : remote_errors_) {
    if (suspect->mType != SyncEntity::kTypeDataBundle) continue;
    std::optional<SyncStateItem> item = state_->find_item_by_remote_path(suspect->mPath);
    // In a folder another system renamed, its record names the old server place.
    if (!item && library_place) item = state_->find_item_by_path(library_place(suspect->mPath));
    if (!item || local_.find_entry(item->path)) continue;
    for (const SyncEntityFile& file : pushed.mFiles)
      if (is_picture(file) && holds_file(*suspect, file.mFilename, true)) return suspect->mPath;
  }
  // Nothing below a folder that cannot be listed is known, but a move keeps the name.
  if (!hidden_records_) {
    hidden_records_.emplace();
    std::vector<Path> unlistable;
    for (const std::shared_ptr<SyncEntity>& suspect : remote_errors_)
      if (is_unlistable(*suspect)) unlistable.push_back(suspect->mPath);
    if (!unlistable.empty())
      for (const SyncStateItem& item : state_->get_items()) {
        if (local_.find_entry(item.path)) continue;
        if (std::any_of(unlistable.begin(), unlistable.end(), [&](const Path& u) { return item.remote_path.is_below(u); }))
          hidden_records_->emplace(item.path.get_last_part(), item.remote_path);
      }
  }
  auto hidden = hidden_records_->find(pushed.mPath.get_last_part());
  if (hidden != hidden_records_->end()) return hidden->second;
  return std::nullopt;
}

bool DeletionProof::keeps_what_a_rename_keeps(const SyncEntity& entry, const std::vector<std::string>& files,
                                              const std::vector<std::string>& folders) {
  if (entry.mType == SyncEntity::kTypeDataBundle)
    return std::any_of(entry.mFiles.begin(), entry.mFiles.end(), [&](const SyncEntityFile& file) {
      return is_picture(file) && std::find(files.begin(), files.end(), file.mFilename) != files.end();
    });
  return std::any_of(entry.mChildren.begin(), entry.mChildren.end(), [&](const std::weak_ptr<SyncEntity>& weak) {
    const std::shared_ptr<SyncEntity> child = weak.lock();
    return child && std::find(folders.begin(), folders.end(), child->mPath.get_last_part()) != folders.end();
  });
}

bool DeletionProof::holds_moved_entry(const SyncEntity& suspect, const SyncEntity& entry) const {
  auto names = [](const std::vector<Path>& paths) {
    std::vector<std::string> out;
    for (const Path& path : paths) out.push_back(path.get_last_part());
    return out;
  };
  // What the tree holds of it, else its listing, one subfolder after another.
  if (!suspect.mChildren.empty()) {
    for (const std::weak_ptr<SyncEntity>& weak : suspect.mChildren) {
      const std::shared_ptr<SyncEntity> sub = weak.lock();
      if (!sub) continue;
      std::vector<std::string> files, folders;
      for (const SyncEntityFile& file : sub->mFiles) files.push_back(file.mFilename);
      for (const std::weak_ptr<SyncEntity>& below : sub->mChildren)
        if (const std::shared_ptr<SyncEntity> child = below.lock()) folders.push_back(child->mPath.get_last_part());
      if (keeps_what_a_rename_keeps(entry, files, folders)) return true;
    }
    return false;
  }
  const RemoteFolderContent* listed = server_listing(suspect);
  if (!listed) return listing_failed(suspect);
  for (const Path& sub : listed->folders) {
    auto found = listed_.find(sub.to_string());
    if (found == listed_.end()) found = listed_.emplace(sub.to_string(), storage_->get_folder_content(sub)).first;
    const std::shared_ptr<RemoteFolderContent>& content = found->second;
    // What cannot be listed could hold anything.
    if (!content || content->error) return true;
    if (keeps_what_a_rename_keeps(entry, names(content->files), names(content->folders))) return true;
  }
  return false;
}

bool DeletionProof::synced_here(const SyncEntity& folder, bool on_server) const {
  return (on_server ? state_->find_item_by_remote_path(folder.mPath) : state_->find_item_by_path(folder.mPath)).has_value();
}

bool DeletionProof::holds_id_below(const SyncEntity& suspect, const SyncEntity& entry) {
  if (entry.mId.empty()) return false;
  for (const std::weak_ptr<SyncEntity>& weak : suspect.mChildren) {
    const std::shared_ptr<SyncEntity> child = weak.lock();
    if (!child) continue;
    if (!child->mListError && child->mType == entry.mType && child->mId == entry.mId) return true;
    if (child->mType == SyncEntity::kTypeFolder && holds_id_below(*child, entry)) return true;
  }
  return false;
}

bool DeletionProof::holds_file(const SyncEntity& suspect, const std::string& name, bool on_server) const {
  for (const SyncEntityFile& file : suspect.mFiles)
    if (file.mFilename == name) return true;
  if (!on_server) return library_root_ && on_disk(Path::join(*library_root_, suspect.mPath / name), false);
  const RemoteFolderContent* listed = server_listing(suspect);
  if (!listed) return !suspect.mFiles.empty() || !suspect.mChildren.empty() ? false : listing_failed(suspect);
  return std::any_of(listed->files.begin(), listed->files.end(),
                               [&](const Path& file) { return file.get_last_part() == name; });
}

bool DeletionProof::holds_folder(const SyncEntity& suspect, const std::string& name, bool on_server) const {
  for (const std::weak_ptr<SyncEntity>& weak : suspect.mChildren)
    if (const std::shared_ptr<SyncEntity> child = weak.lock())
      if (child->mPath.get_last_part() == name) return true;
  if (!on_server) return library_root_ && on_disk(Path::join(*library_root_, suspect.mPath / name), true);
  const RemoteFolderContent* listed = server_listing(suspect);
  if (!listed) return !suspect.mFiles.empty() || !suspect.mChildren.empty() ? false : listing_failed(suspect);
  return std::any_of(listed->folders.begin(), listed->folders.end(),
                               [&](const Path& folder) { return folder.get_last_part() == name; });
}

const RemoteFolderContent* DeletionProof::server_listing(const SyncEntity& suspect) const {
  // The scan keeps what it listed of such an entry; one that kept nothing
  // is listed here, once a deletion waits on it.
  if (!storage_ || !suspect.mFiles.empty() || !suspect.mChildren.empty()) return nullptr;
  const std::string key = suspect.mPath.to_string();
  auto found = listed_.find(key);
  if (found == listed_.end()) found = listed_.emplace(key, storage_->get_folder_content(suspect.mPath)).first;
  const std::shared_ptr<RemoteFolderContent>& content = found->second;
  return content && !content->error ? content.get() : nullptr;
}

bool DeletionProof::listing_failed(const SyncEntity& suspect) const {
  // What cannot be listed now could hold anything.
  auto found = listed_.find(suspect.mPath.to_string());
  return found != listed_.end() && (!found->second || found->second->error);
}

bool DeletionProof::deleted_by_user(const Path& path) const {
  if (!library_root_) return false;
  for (Path at = path; !at.empty(); at = at.get_parent()) {
    const Path directory = Path::join(*library_root_, at);
    if (!on_disk(directory, true)) continue;
    VNResult<std::shared_ptr<DataEntity>> entity = DataEntity::open_entity_by_content(directory.to_string());
    if (entity.ok() && entity.value() && entity.value()->get_deletion_timestamp() != 0) return true;
  }
  return false;
}
