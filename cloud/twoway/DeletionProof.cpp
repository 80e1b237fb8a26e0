#include "cloud/twoway/DeletionProof.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/files/FilenameUtils.h"
#include "cloud/storage/RemoteFolderContent.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/VNError_Cloud_CannotListFolderContent.h"
#include "cloud/sync/SyncStateDatabase.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/synctree/SyncOwnedNames.h"
#include "cloud/synctree/VNError_Cloud_FolderInBundle.h"
#include "cloud/twoway/TwoWaySyncAction.h"
#include "cloud/twoway/VNError_Cloud_BundleDeletionAwaitsPhoto.h"
#include "cloud/twoway/VNError_Cloud_DeletionHeldBack.h"
#include "editcore/document/VNMFile.h"
#include "library/storage/DataBundle.h"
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

std::vector<std::shared_ptr<SyncEntity>> pictured_bundles(const SyncEntityTree& tree) {
  std::vector<std::shared_ptr<SyncEntity>> bundles;
  for (const std::shared_ptr<SyncEntity>& entity : tree.get_entries())
    if (!entity->mListError && entity->mType == SyncEntity::kTypeDataBundle && !entity->mSubfolders.empty())
      bundles.push_back(entity);
  return bundles;
}

bool is_picture(const SyncEntityFile& file) {
  const std::string mime = file.mMime.empty() ? mime_type_for_filename(file.mFilename) : file.mMime;
  return is_supported_image_mime_type(mime, 0) || is_supported_image_mime_type(mime_type_for_filename(file.mFilename), 0);
}

// An annotation or a folder description by its name, in any letter case.
bool is_annotation_or_description(const std::string& name) {
  std::string suffix = split_path(name).suffix;
  for (char& c : suffix)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return suffix == "vnm" || suffix == "ifd";
}

// The nearest entity at or above path's parent that the tree holds.
std::shared_ptr<SyncEntity> nearest_above(const SyncEntityTree& tree, const Path& path) {
  for (Path at = path.get_parent();; at = at.get_parent()) {
    if (std::shared_ptr<SyncEntity> found = tree.find_entry(at)) return found;
    if (at.empty()) return nullptr;
  }
}

// The nearest entity above path that could not be read, if any.
std::shared_ptr<SyncEntity> failed_above(const SyncEntityTree& tree, const Path& path) {
  for (Path at = path.get_parent(); !at.empty(); at = at.get_parent())
    if (std::shared_ptr<SyncEntity> found = tree.find_entry(at))
      if (found->mListError) return found;
  return nullptr;
}

// Whether tree holds at path the entry item records: any entry there, unless
// the record knows its id and a photo of another id stands there.
bool holds_recorded(const SyncEntityTree& tree, const Path& path, const SyncStateItem& item) {
  const std::shared_ptr<SyncEntity> there = tree.find_entry(path);
  return there && !there->is_photo_other_than(item.id);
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
      remote_errors_(error_entities(remote)),
      remote_pictured_(pictured_bundles(remote)) {}

bool DeletionProof::is_unlistable(const SyncEntity& entity) {
  return entity.mType == SyncEntity::kTypeFolder &&
         dynamic_cast<const VNError_Cloud_CannotListFolderContent*>(entity.mListError.get()) != nullptr;
}

std::vector<Path> DeletionProof::subfolders_of(const SyncEntity& bundle) {
  if (bundle.mType != SyncEntity::kTypeDataBundle) return {};
  std::vector<Path> subfolders = bundle.mSubfolders;
  if (const auto* moved_in = dynamic_cast<const VNError_Cloud_FolderInBundle*>(bundle.mListError.get())) {
    const Path inner(moved_in->get_name());
    if (std::find(subfolders.begin(), subfolders.end(), inner) == subfolders.end()) subfolders.push_back(inner);
  }
  return subfolders;
}

std::vector<Path> DeletionProof::met_paths(const SyncEntity& error) {
  if (!error.mListError) return subfolders_of(error);
  std::vector<Path> paths{error.mPath};
  for (const Path& subfolder : subfolders_of(error)) paths.push_back(subfolder);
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
    if (item)
      if (std::optional<HeldBack> held = check_side(*action.mRemote, *item, false)) return held;
    if (const std::optional<Path> inner = photo_moved_into(*action.mRemote)) {
      HeldBack back;
      back.error = std::make_shared<VNError_Cloud_BundleDeletionAwaitsPhoto>(action.mRemote->mPath.to_string(),
                                                                            inner->to_string());
      return back;
    }
  }
  return std::nullopt;
}

std::optional<Path> DeletionProof::photo_moved_into(const SyncEntity& bundle) const {
  if (bundle.mType != SyncEntity::kTypeDataBundle) return std::nullopt;
  // Its subfolders with a picture, and those that cannot be listed.
  std::vector<std::shared_ptr<SyncEntity>> dark;
  for (const std::shared_ptr<SyncEntity>& suspect : remote_errors_)
    if (suspect->mPath.is_below(bundle.mPath)) dark.push_back(suspect);
  if (dark.empty() && subfolders_of(bundle).empty()) return std::nullopt;
  // A synced photo gone from its server place, which the library still holds.
  for (const SyncStateItem& item : state_->get_items()) {
    if (item.remote_path.empty() || holds_recorded(remote_, item.remote_path, item)) continue;
    const std::shared_ptr<SyncEntity> entry = local_.find_entry(item.path);
    if (!entry || entry->mType != SyncEntity::kTypeDataBundle) continue;
    if (const std::optional<Path> subfolder = moved_into(bundle, *entry, item, true)) return subfolder;
    for (const std::shared_ptr<SyncEntity>& suspect : dark)
      if (could_be(*suspect, *entry, item, true)) return suspect->mPath;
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
    // Still at its recorded place under its own id, below a folder that
    // cannot be read, it is not gone: the run paired it elsewhere (its folder
    // followed to another of the folder's id).
    if (there->mType == entry.mType && !entry.mId.empty() && there->mId == entry.mId)
      if (const std::shared_ptr<SyncEntity> failed = failed_above(side, gone)) return held(failed->mPath, false);
    // Another photo of an id of its own at its place does not show it gone:
    // it may have been moved into what cannot be read. The newcomer waits
    // with it, else it would take the entry's place.
    if (there->mType != entry.mType || entry.mId.empty() || there->mId.empty() || there->mId == entry.mId)
      return std::nullopt;
    if (const std::optional<Path> holder = holder_of_gone(entry, item, gone_on_server)) {
      std::optional<HeldBack> back = held(*holder, false);
      back->namesake = gone;
      return back;
    }
    return std::nullopt;
  }
  // Only a listing of the place above it shows it gone.
  const std::shared_ptr<SyncEntity> above = nearest_above(side, gone);
  if (!above || above->mListError ||
      (above->mType != SyncEntity::kTypeFolder && !(gone_on_server && bundle_lacks_way_to(*above, gone))))
    return held(above ? above->mPath : gone, false);
  if (const std::optional<Path> holder = holder_of_gone(entry, item, gone_on_server)) return held(*holder, false);
  return std::nullopt;
}

std::optional<Path> DeletionProof::holder_of_gone(const SyncEntity& entry, const SyncStateItem& item,
                                                  bool on_server) const {
  for (const std::shared_ptr<SyncEntity>& suspect : on_server ? remote_errors_ : local_errors_)
    if (could_be(*suspect, entry, item, on_server)) return suspect->mPath;
  if (!on_server || entry.mType != SyncEntity::kTypeDataBundle) return std::nullopt;
  for (const std::shared_ptr<SyncEntity>& bundle : remote_pictured_)
    if (const std::optional<Path> subfolder = moved_into(*bundle, entry, item, true)) return subfolder;
  return std::nullopt;
}

bool DeletionProof::could_be(const SyncEntity& suspect, const SyncEntity& entry, const SyncStateItem& item,
                             bool on_server) const {
  // Into a bundle, whenever it failed, a photo or folder of either kind may
  // have been moved since.
  if (moved_into(suspect, entry, item, on_server)) return true;
  if (entry.mType == SyncEntity::kTypeFolder && suspect.mType != SyncEntity::kTypeFolder) return false;
  // A folder this device synced while it could be listed may have taken in
  // anything since, however long it has been dark; one never listed (a
  // volume's lost+found) is told by the time below.
  if (is_unlistable(suspect) && synced_here(suspect, on_server)) return true;
  // What stood there when the entry was last seen on both sides is another
  // entry; but a server folder of a name the sync keeps is never walked, so
  // the entry may have been moved into it since, however long it stood
  // there: its listing below tells.
  // A folder moved with the entry in it keeps it, however long the folder
  // has failed: what the scan read below it may hold the entry under its own
  // id. A folder entry renamed there whose description cannot be read shows
  // only its children's ids, right in it.
  if (suspect.mType == SyncEntity::kTypeFolder &&
      (holds_id_below(suspect, entry) ||
       std::any_of(entry.mChildren.begin(), entry.mChildren.end(), [&](const std::weak_ptr<SyncEntity>& weak) {
         const std::shared_ptr<SyncEntity> child = weak.lock();
         return child && holds_id_below(suspect, *child, false);
       })))
    return true;
  const bool unwalked =
      on_server && suspect.mType == SyncEntity::kTypeFolder && SyncOwnedNames::is_reserved(suspect.mPath);
  const std::optional<int64_t> met = state_->error_entity_met_at(on_server, suspect.mPath);
  if (!unwalked && (!met || *met <= item.last_sync)) return false;
  if (is_unlistable(suspect)) return true;
  if (entry.mType == SyncEntity::kTypeDataBundle) {
    return std::any_of(entry.mFiles.begin(), entry.mFiles.end(), [&](const SyncEntityFile& file) {
      return is_picture(file) && holds_file(suspect, file.mFilename, on_server);
    });
  }
  if (std::any_of(entry.mChildren.begin(), entry.mChildren.end(), [&](const std::weak_ptr<SyncEntity>& weak) {
        const std::shared_ptr<SyncEntity> child = weak.lock();
        return child && holds_folder(suspect, child->mPath.get_last_part(), on_server);
      }))
    return true;
  // A library folder's deleted entries are not in the tree, but a move on
  // the server took them along under their names.
  if (!on_server || !library_root_) return false;
  const std::vector<std::string>& on_disk_children = library_subfolders(entry.mPath);
  return std::any_of(on_disk_children.begin(), on_disk_children.end(),
                     [&](const std::string& name) { return holds_folder(suspect, name, on_server); });
}

const std::vector<std::string>& DeletionProof::library_subfolders(const Path& folder) const {
  auto found = library_subfolders_.find(folder.to_string());
  if (found != library_subfolders_.end()) return found->second;
  std::vector<std::string> names;
  std::error_code failed;
  for (const auto& child : std::filesystem::directory_iterator(Path::join(*library_root_, folder).to_string(), failed))
    if (child.is_directory(failed)) names.push_back(child.path().filename().string());
  return library_subfolders_.emplace(folder.to_string(), std::move(names)).first->second;
}

bool DeletionProof::bundle_lacks_way_to(const SyncEntity& bundle, const Path& gone) const {
  if (bundle.mType != SyncEntity::kTypeDataBundle || !storage_) return false;
  Path way = gone;
  while (!(way.get_parent() == bundle.mPath)) {
    if (way.empty()) return false;
    way = way.get_parent();
  }
  // A failed listing or a subfolder of that name could still hold it, unread.
  return !listed_below_holds(bundle.mPath, way.get_last_part(), true, false);
}

std::optional<Path> DeletionProof::moved_into(const SyncEntity& bundle, const SyncEntity& entry,
                                              const SyncStateItem& item, bool on_server) const {
  const auto* moved_in = dynamic_cast<const VNError_Cloud_FolderInBundle*>(bundle.mListError.get());
  for (const Path& subfolder : subfolders_of(bundle)) {
    // A subfolder that stood there when the entry was last seen on both sides
    // is another; but the scan never walks it, so the entry may have been
    // moved into it since, with a folder above it: a folder of the entry's
    // server name anywhere below tells.
    const std::optional<int64_t> met = state_->error_entity_met_at(on_server, subfolder);
    if (!met || *met <= item.last_sync) {
      if (on_server && listed_below_holds(subfolder, item.remote_path.get_last_part(), true, true)) return subfolder;
    } else {
      // The scan found a photo or folder of its own in it.
      if (moved_in && subfolder == Path(moved_in->get_name())) return subfolder;
      if (on_server && holds_what_a_move_keeps(subfolder, entry)) return subfolder;
    }
    // A move that renamed it too keeps only its id, whatever the subfolder's age.
    if (on_server && id_listed_below(subfolder, entry)) return subfolder;
  }
  return std::nullopt;
}

bool DeletionProof::id_listed_below(const Path& top, const SyncEntity& entry) const {
  if (!storage_ || entry.mId.empty()) return false;
  // A bundle's id is in its annotation, a folder's in its description.
  const char* own_ending = entry.mType == SyncEntity::kTypeDataBundle ? ".vnm" : ".ifd";
  std::vector<Path> pending{top};
  for (int listings = 0; !pending.empty() && listings < kMaxSuspectListings; ++listings) {
    const Path at = pending.back();
    pending.pop_back();
    // What cannot be listed shows no id: the other rules weigh it.
    const std::shared_ptr<RemoteFolderContent> content = listing(at);
    if (!content || content->error) continue;
    for (const Path& file : content->files) {
      if (!ends_with(file.get_last_part(), own_ending, true)) continue;
      auto read = ids_read_.find(file.to_string());
      if (read == ids_read_.end())
        read = ids_read_.emplace(file.to_string(), SyncEntityTree::read_server_id(*storage_, file)).first;
      if (read->second == entry.mId) return true;
      // Damaged there too, it shows no id: beside what else the move kept
      // (the photo's picture, a child's folder) it could be the entry.
      if (!read->second && holds_picture_or_child_of(*content, entry)) return true;
    }
    pending.insert(pending.end(), content->folders.begin(), content->folders.end());
  }
  return false;
}

bool DeletionProof::holds_picture_or_child_of(const RemoteFolderContent& content, const SyncEntity& entry) {
  // The bundle itself, its annotation gone or unreadable.
  if (entry.mType == SyncEntity::kTypeDataBundle &&
      std::any_of(content.files.begin(), content.files.end(), [&](const Path& file) {
        return std::any_of(entry.mFiles.begin(), entry.mFiles.end(), [&](const SyncEntityFile& own) {
          return is_picture(own) && own.mFilename == file.get_last_part();
        });
      }))
    return true;
  // A folder's child.
  return std::any_of(content.folders.begin(), content.folders.end(), [&](const Path& folder) {
    return std::any_of(entry.mChildren.begin(), entry.mChildren.end(), [&](const std::weak_ptr<SyncEntity>& weak) {
      const std::shared_ptr<SyncEntity> child = weak.lock();
      return child && child->mPath.get_last_part() == folder.get_last_part();
    });
  });
}

bool DeletionProof::holds_what_a_move_keeps(const Path& subfolder, const SyncEntity& entry) const {
  const std::string name = entry.mPath.get_last_part();
  if (subfolder.get_last_part() == name) return true;
  const std::shared_ptr<RemoteFolderContent> content = listing(subfolder);
  if (!content) return false;
  // What cannot be listed could hold anything.
  if (content->error) return true;
  // An annotation or a description: a photo or folder moved in, with the
  // entry in it or without.
  if (std::any_of(content->files.begin(), content->files.end(),
                  [](const Path& file) { return is_annotation_or_description(file.get_last_part()); }))
    return true;
  // The entry moved along with a folder above it.
  if (std::any_of(content->folders.begin(), content->folders.end(),
                  [&](const Path& folder) { return folder.get_last_part() == name; }))
    return true;
  return holds_picture_or_child_of(*content, entry);
}

std::optional<Path> DeletionProof::unreadable_origin(const SyncEntity& pushed,
                                                     const std::function<Path(const Path&)>& library_place) const {
  if (!state_ || pushed.mType != SyncEntity::kTypeDataBundle) return std::nullopt;
  // The entry that holds back the deletion of a record's photo at its server place.
  auto holder_of = [&](const SyncStateItem& record) -> std::optional<Path> {
    if (const std::optional<HeldBack> held = check_side(pushed, record, true))
      if (const auto* error = dynamic_cast<const VNError_Cloud_DeletionHeldBack*>(held->error.get()))
        return Path(error->get_holder());
    return std::nullopt;
  };
  if (const std::optional<SyncStateItem> item = state_->find_item_by_path(pushed.mPath)) {
    // Pushed as a newcomer, another photo at its record's server place: the
    // recorded one may have been moved from there into what cannot be read.
    if (item->id.empty() || item->id != pushed.mId) return std::nullopt;
    return holder_of(*item);
  }
  for (const std::shared_ptr<SyncEntity>& suspect : remote_errors_) {
    if (suspect->mType != SyncEntity::kTypeDataBundle) continue;
    // A picture left loose in a bundle that reads as a folder now (a folder
    // with a description moved into it while its annotation was away) is
    // still that bundle's: its record names the folder.
    const Path place = suspect->mLooseFile ? suspect->mPath.get_parent() : suspect->mPath;
    std::optional<SyncStateItem> item = state_->find_item_by_remote_path(place);
    // In a folder another system renamed, its record names the old server place.
    if (!item && library_place) item = state_->find_item_by_path(library_place(place));
    if (!item) continue;
    // A folder there was pulled from the server's directory as it read then.
    const std::shared_ptr<SyncEntity> there = local_.find_entry(item->path);
    if (there && there->mType == SyncEntity::kTypeDataBundle) continue;
    for (const SyncEntityFile& file : pushed.mFiles)
      if (is_picture(file) && holds_file(*suspect, file.mFilename, true)) return place;
  }
  // A synced bundle whose annotation is away reads as a bare folder at its
  // server place; its record still tells its id, and its picture stays there.
  if (!bare_records_) {
    bare_records_.emplace();
    for (const SyncStateItem& item : state_->get_items()) {
      if (item.id.empty() || item.remote_path.empty() || local_.find_entry(item.path)) continue;
      const std::shared_ptr<SyncEntity> there = remote_.find_entry(item.remote_path);
      if (there && there->mType == SyncEntity::kTypeFolder && !there->mHasIFD && there->mId.empty())
        bare_records_->emplace(item.id, there);
    }
  }
  const auto [bare, bare_end] = bare_records_->equal_range(pushed.mId);
  for (auto at = bare; at != bare_end; ++at)
    for (const SyncEntityFile& file : pushed.mFiles)
      if (is_picture(file) && holds_file(*at->second, file.mFilename, true)) return at->second->mPath;
  // Nothing at or below a folder that cannot be listed is known (the photo's
  // own server directory, say), but a move keeps the name.
  if (!hidden_records_) {
    hidden_records_.emplace();
    std::vector<Path> unlistable;
    for (const std::shared_ptr<SyncEntity>& suspect : remote_errors_)
      if (is_unlistable(*suspect)) unlistable.push_back(suspect->mPath);
    if (!unlistable.empty())
      for (const SyncStateItem& item : state_->get_items()) {
        if (local_.find_entry(item.path)) continue;
        if (std::any_of(unlistable.begin(), unlistable.end(),
                        [&](const Path& u) { return item.remote_path.is_below_or_equal(u); }))
          hidden_records_->emplace(item.path.get_last_part(), item.remote_path);
      }
  }
  auto hidden = hidden_records_->find(pushed.mPath.get_last_part());
  if (hidden != hidden_records_->end()) return hidden->second;
  // Nor is a place the server lost without proof: another system may have
  // moved the photo, with its folder, into an entry that cannot be read. A
  // place that holds another photo now (a copy put there, another device's
  // photo of the name) has lost the recorded one just as well.
  if (!vanished_records_) {
    vanished_records_.emplace();
    for (const SyncStateItem& item : state_->get_items())
      if (!item.path.empty() && !holds_recorded(local_, item.path, item) &&
          !holds_recorded(remote_, item.remote_path, item))
        vanished_records_->emplace(item.path.get_last_part(), item);
  }
  const auto [first, last] = vanished_records_->equal_range(pushed.mPath.get_last_part());
  for (auto vanished = first; vanished != last; ++vanished)
    if (const std::optional<Path> holder = holder_of(vanished->second)) return holder;
  // Under a name of its own it is that photo moved when its record holds
  // its id, or when the record's bundle, deleted here, does (a file
  // manager's copy carries its source's id).
  if (pushed.mId.empty()) return std::nullopt;
  for (const auto& [name, vanished] : *vanished_records_)
    if (name != pushed.mPath.get_last_part() &&
        (vanished.id == pushed.mId || trashed_bundle_id(vanished.path) == pushed.mId))
      if (const std::optional<Path> holder = holder_of(vanished)) return holder;
  return std::nullopt;
}

bool DeletionProof::synced_here(const SyncEntity& folder, bool on_server) const {
  if ((on_server ? state_->find_item_by_remote_path(folder.mPath) : state_->find_item_by_path(folder.mPath)))
    return true;
  const auto known = synced_here_.find({on_server, folder.mPath.to_string()});
  if (known != synced_here_.end()) return known->second;
  bool could_be_synced = false;
  if (const std::optional<int64_t> met = state_->error_entity_met_at(on_server, folder.mPath)) {
    const SyncEntityTree& side = on_server ? remote_ : local_;
    const SyncEntityTree& other = on_server ? local_ : remote_;
    for (const SyncStateItem& item : state_->get_items()) {
      const Path& here = on_server ? item.remote_path : item.path;
      if (here.empty() || item.last_sync >= *met || side.find_entry(here)) continue;
      const std::shared_ptr<SyncEntity> there = other.find_entry(on_server ? item.path : item.remote_path);
      could_be_synced = there && there->mType == SyncEntity::kTypeFolder;
      if (could_be_synced) break;
    }
  }
  synced_here_[{on_server, folder.mPath.to_string()}] = could_be_synced;
  return could_be_synced;
}

bool DeletionProof::holds_id_below(const SyncEntity& suspect, const SyncEntity& entry, bool deep) {
  if (entry.mId.empty()) return false;
  for (const std::weak_ptr<SyncEntity>& weak : suspect.mChildren) {
    const std::shared_ptr<SyncEntity> child = weak.lock();
    if (!child) continue;
    if (!child->mListError && child->mType == entry.mType && child->mId == entry.mId) return true;
    if (deep && child->mType == SyncEntity::kTypeFolder && holds_id_below(*child, entry)) return true;
  }
  return false;
}

bool DeletionProof::holds_file(const SyncEntity& suspect, const std::string& name, bool on_server) const {
  for (const SyncEntityFile& file : suspect.mFiles)
    if (file.mFilename == name) return true;
  if (!on_server) return library_root_ && on_disk(Path::join(*library_root_, suspect.mPath / name), false);
  return listing_holds(suspect, name, false);
}

bool DeletionProof::holds_folder(const SyncEntity& suspect, const std::string& name, bool on_server) const {
  for (const std::weak_ptr<SyncEntity>& weak : suspect.mChildren)
    if (const std::shared_ptr<SyncEntity> child = weak.lock())
      if (child->mPath.get_last_part() == name) return true;
  if (!on_server) return library_root_ && on_disk(Path::join(*library_root_, suspect.mPath / name), true);
  return listing_holds(suspect, name, true);
}

bool DeletionProof::listing_holds(const SyncEntity& suspect, const std::string& name, bool folder) const {
  // The scan keeps what it listed of such an entry; one that kept nothing
  // is listed here, once a deletion waits on it. A folder the scan never
  // walked (a name the sync keeps) may hold the entry moved in with a
  // folder of its own, so it is listed all the way down, or what the scan
  // kept below one of a name the sync keeps searched so; with nothing to list
  // it by, it could hold anything.
  const bool walk = suspect.mType == SyncEntity::kTypeFolder;
  if (!suspect.mFiles.empty() || !suspect.mChildren.empty())
    return walk && SyncOwnedNames::is_reserved(suspect.mPath) && kept_below(suspect, name, folder);
  if (!storage_) return walk;
  return listed_below_holds(suspect.mPath, name, folder, walk);
}

bool DeletionProof::listed_below_holds(const Path& top, const std::string& name, bool folder, bool walk) const {
  if (!storage_) return false;
  std::vector<Path> pending{top};
  for (int listings = 0; !pending.empty(); ++listings) {
    // What is not listed could hold anything, as could what fails to list.
    if (listings == kMaxSuspectListings) return true;
    const Path at = pending.back();
    pending.pop_back();
    const std::shared_ptr<RemoteFolderContent> content = listing(at);
    if (!content || content->error) return true;
    const std::vector<Path>& entries = folder ? content->folders : content->files;
    if (std::any_of(entries.begin(), entries.end(), [&](const Path& entry) { return entry.get_last_part() == name; }))
      return true;
    if (walk) pending.insert(pending.end(), content->folders.begin(), content->folders.end());
  }
  return false;
}

bool DeletionProof::kept_below(const SyncEntity& suspect, const std::string& name, bool folder) {
  for (const std::weak_ptr<SyncEntity>& weak : suspect.mChildren) {
    const std::shared_ptr<SyncEntity> child = weak.lock();
    if (!child) continue;
    if (folder) {
      if (std::any_of(child->mChildren.begin(), child->mChildren.end(), [&](const std::weak_ptr<SyncEntity>& below) {
            const std::shared_ptr<SyncEntity> entry = below.lock();
            return entry && entry->mPath.get_last_part() == name;
          }))
        return true;
    } else if (std::any_of(child->mFiles.begin(), child->mFiles.end(),
                           [&](const SyncEntityFile& file) { return file.mFilename == name; })) {
      return true;
    }
    if (kept_below(*child, name, folder)) return true;
  }
  return false;
}

std::shared_ptr<RemoteFolderContent> DeletionProof::listing(const Path& folder) const {
  if (!storage_) return nullptr;
  const std::string key = folder.to_string();
  auto found = listed_.find(key);
  if (found == listed_.end()) found = listed_.emplace(key, storage_->get_folder_content(folder)).first;
  return found->second;
}

std::optional<std::string> DeletionProof::trashed_bundle_id(const Path& path) const {
  if (!library_root_) return std::nullopt;
  const Path directory = Path::join(*library_root_, path);
  if (!on_disk(directory, true)) return std::nullopt;
  VNResult<std::shared_ptr<DataBundle>> bundle = DataBundle::open(directory.to_string());
  if (!bundle.ok() || !bundle.value() || bundle.value()->get_deletion_timestamp() == 0) return std::nullopt;
  const std::shared_ptr<VNMFile> annotation = bundle.value()->get_vnm_file();
  if (!annotation || annotation->id.empty()) return std::nullopt;
  return annotation->id;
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
