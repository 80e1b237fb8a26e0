#include "library/browsing/FileBrowserContent.h"

#include "base/locks/DataLocker.h"
#include "library/browsing/FileBrowserContentCallback.h"
#include "library/storage/BundleDeletionMark.h"
#include "library/storage/DataBundle.h"
#include "library/storage/ImageLibrary.h"
#include "library/storage/ProjectFolder.h"

namespace {
const char* const kListingTag = "lock:FileBrowserContent";

// The row of an image bundle that could not be opened: no entity, its
// directory's name (it has no readable title), the reason and its own
// deletion mark.
FileBrowserEntry unreadable_entry(const FolderContentEntry& item) {
  FileBrowserEntry entry;
  entry.kind = static_cast<int32_t>(item.kind);
  entry.error = item.error;
  entry.name = item.path.get_last_part();
  entry.unreadable_deletion_time = BundleDeletionMark::read(item.path);
  return entry;
}
}  // namespace

FileBrowserContent::FileBrowserContent(bool show_folders, bool show_images)
    : show_folders(show_folders), show_images(show_images) {}

void FileBrowserContent::set_folder(std::shared_ptr<ProjectFolder> folder, VNErrorPtr error) {
  folder_ = std::move(folder);
  if (folder_) {
    state_ = FolderSet;
    error_.reset();
  } else {
    state_ = NoFolder;
    error_ = std::move(error);
  }
  reload();
}

void FileBrowserContent::reload() {
  if (callback_) callback_->before_reload();
  entries_.clear();
  busy_ = false;
  busy_text_.clear();
  if (folder_) list_entries();
  if (callback_) callback_->after_reload();
}

void FileBrowserContent::list_entries() {
  const Path path = folder_->get_path();
  std::shared_ptr<VNLock> lock = DataLocker::get_instance().lock(path, LockMode::Shared, false, kListingTag);
  if (!lock->is_held()) {
    busy_ = true;
    busy_text_ = lock->get_conflict_text();
    return;
  }
  ImageLibrary* library = ImageLibrary::get_instance();
  const bool at_root = library && library->get_root_directory() == path;
  if (show_folders && !at_root) {
    FileBrowserEntry parent;
    parent.kind = static_cast<int32_t>(DirectoryKind::Folder);
    parent.parent_link = 1;
    parent.name = "..";
    auto opened = ProjectFolder::open_parent(*folder_, false);
    if (opened.ok()) parent.folder = opened.value();
    entries_.push_back(std::move(parent));
  }
  auto content = ProjectFolder::get_content(*folder_);
  if (content.ok()) {
    for (FolderContentEntry& item : content.value()) {
      const bool is_folder = item.kind == DirectoryKind::Folder;
      const bool is_bundle = item.kind == DirectoryKind::Bundle;
      if (!(is_folder && show_folders) && !(is_bundle && show_images)) continue;
      // A bundle whose annotation stopped reading (another program wrote
      // over it) is read again, as a listing after a start reads it.
      if (item.bundle && !item.bundle->is_loaded()) {
        if (VNErrorPtr error = item.bundle->reload()) {
          item.error = error;
          item.entity.reset();
          item.bundle.reset();
        }
      }
      if (!item.entity) {
        // An image that cannot be opened is shown with its reason, never dropped without a word.
        if (is_bundle && item.error) entries_.push_back(unreadable_entry(item));
        continue;
      }
      FileBrowserEntry entry;
      entry.kind = static_cast<int32_t>(item.kind);
      entry.error = item.error;
      entry.entity = item.entity;
      entry.folder = item.folder;
      entry.bundle = item.bundle;
      entry.name = item.entity->get_title();
      entries_.push_back(std::move(entry));
    }
  }
  lock->release();
}
