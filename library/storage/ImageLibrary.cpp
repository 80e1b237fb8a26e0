#include "library/storage/ImageLibrary.h"

#include <algorithm>
#include <atomic>

#include "base/core/CrashLog.h"
#include "base/core/DateTime.h"
#include "base/core/VNError_InternalError.h"
#include "library/storage/DataEntity.h"
#include "library/storage/ImageLibraryErrors.h"
#include "library/storage/ImageLibraryListener.h"
#include "library/storage/ProjectFolder.h"
#include "library/storage/ProjectFolderErrors.h"
#include "library/storage/RemnantSweep.h"
#include "library/storage/UnreadableBundle.h"

namespace {

std::shared_ptr<ImageLibrary> g_library;

constexpr const char* kPathChangedTag = "ImageLibrary::broadcast_on_path_changed";
constexpr const char* kOperationTag = "ImageLibrary::broadcast_entity_operation_notification";

VNErrorPtr cannot_purge(const VNErrorPtr& cause) {
  return error_with_cause(std::make_shared<VNError_ImageLibrary_CannotPurge>(), cause);
}

}  // namespace

ImageLibrary::ImageLibrary() = default;
ImageLibrary::~ImageLibrary() = default;

ImageLibrary* ImageLibrary::get_instance() { return std::atomic_load(&g_library).get(); }

void ImageLibrary::set_instance(std::shared_ptr<ImageLibrary> library) {
  ChangeBroadcaster::set_instance(library);
  std::shared_ptr<ImageLibrary> previous = std::atomic_exchange(&g_library, std::move(library));
  previous.reset();
}

void ImageLibrary::broadcast_on_path_changed(const Path& path) {
  path_changed_listeners.dispatch_through(
      [](std::function<void(Path)>& listener, Path p) {
        try {
          listener(p);
        } catch (const UILayerException& e) {
          crash_log_exception(kPathChangedTag, e);
        }
      },
      path);
  call_listeners([&path](ImageLibraryListener& l) { l.on_path_changed(path); }, kPathChangedTag);
}

void ImageLibrary::broadcast_entity_operation_notification(const ChangeOperation& op) {
  // Held for the whole broadcast, so that a library replaced meanwhile lives on.
  std::shared_ptr<ImageLibrary> library = std::atomic_load(&g_library);
  if (library) library->broadcast(op);
}

void ImageLibrary::broadcast(const ChangeOperation& op) {
  entity_operation_listeners.dispatch_through(
      [](std::function<void(ChangeOperation)>& listener, ChangeOperation o) {
        try {
          listener(std::move(o));
        } catch (const UILayerException& e) {
          crash_log_exception(kOperationTag, e);
        }
      },
      op);
  call_listeners([&op](ImageLibraryListener& l) { l.on_entity_operation(op); }, kOperationTag);
}

void ImageLibrary::add_listener(ImageLibraryListener* listener) {
  if (!listener) return;
  std::lock_guard<std::mutex> lock(mutex_);
  listeners_.push_back(listener);
}

void ImageLibrary::remove_listener(ImageLibraryListener* listener) {
  std::unique_lock<std::mutex> lock(mutex_);
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
  // A listener that removes itself from inside its own call does not wait for that call.
  const std::thread::id me = std::this_thread::get_id();
  calls_ended_.wait(lock, [&] {
    return std::none_of(active_calls_.begin(), active_calls_.end(),
                        [&](const ActiveCall& c) { return c.listener == listener && c.thread != me; });
  });
}

void ImageLibrary::call_listeners(const std::function<void(ImageLibraryListener&)>& call, const char* tag) {
  std::vector<ImageLibraryListener*> snapshot;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    snapshot = listeners_;
  }
  const std::thread::id me = std::this_thread::get_id();
  for (ImageLibraryListener* listener : snapshot) {
    {
      // Skipped when removed since the snapshot; registered as running otherwise,
      // so that remove_listener waits for the call to end.
      std::lock_guard<std::mutex> lock(mutex_);
      if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
      active_calls_.push_back(ActiveCall{listener, me});
    }
    struct CallEnd {
      ImageLibrary& library;
      ImageLibraryListener* listener;
      std::thread::id thread;
      ~CallEnd() {
        {
          std::lock_guard<std::mutex> lock(library.mutex_);
          auto& calls = library.active_calls_;
          auto it = std::find_if(calls.begin(), calls.end(), [&](const ActiveCall& c) {
            return c.listener == listener && c.thread == thread;
          });
          if (it != calls.end()) calls.erase(it);
        }
        library.calls_ended_.notify_all();
      }
    } end{*this, listener, me};
    try {
      call(*listener);
    } catch (const UILayerException& e) {
      crash_log_exception(tag, e);
    }
  }
}

void ImageLibrary::set_final_removal(FinalRemoval removal) {
  std::lock_guard<std::mutex> lock(mutex_);
  final_removal_ = std::move(removal);
}

VNErrorPtr ImageLibrary::purge_deleted_entries(int32_t minutes) {
  if (get_state() != 1) return std::make_shared<VNError_ImageLibrary_NoLibraryDirectoryDefined>();
  VNResult<std::shared_ptr<ProjectFolder>> root = ProjectFolder::open(get_root_directory(), true);
  if (VNErrorPtr error = root.get_error()) return cannot_purge(error);
  const int64_t cutoff = now_seconds() - static_cast<int64_t>(std::max(minutes, 0)) * 60;
  FinalRemoval removal;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    removal = final_removal_;
  }
  // Each folder that loses entries is swept once, not once for each entry.
  RemnantSweep::Scope sweep;
  return purge_folder(root.value()->get_path(), cutoff, removal);
}

VNErrorPtr ImageLibrary::purge_folder(const Path& folder, int64_t cutoff, const FinalRemoval& removal) {
  VNResult<std::vector<FolderContentEntry>> content = ProjectFolder::list_folder_content(folder);
  if (VNErrorPtr error = content.get_error()) return cannot_purge(error);
  for (const FolderContentEntry& entry : content.value()) {
    const bool is_folder = entry.kind == DirectoryKind::Folder && entry.folder;
    const bool is_bundle = entry.kind == DirectoryKind::Bundle && entry.bundle;
    // A bundle whose annotation cannot be read keeps its deletion time in a mark of its own.
    const bool unreadable = entry.kind == DirectoryKind::Bundle && !entry.bundle && entry.error;
    if (!is_folder && !is_bundle && !unreadable) continue;
    const std::shared_ptr<DataEntity> entity =
        unreadable ? std::make_shared<UnreadableBundle>(entry.path) : entry.entity;
    const int64_t deleted = entity->get_deletion_timestamp();
    if (deleted != 0 && deleted <= cutoff) {
      if (!removal) return cannot_purge(std::make_shared<VNError_InternalError>("no final removal installed"));
      if (VNErrorPtr error = removal(entity)) return cannot_purge(error);
      continue;
    }
    if (is_folder) {
      if (VNErrorPtr error = purge_folder(entry.folder->get_path(), cutoff, removal)) return error;
    }
  }
  return VNErrorPtr();
}

Path ImageLibrary::get_library_relative_path(const std::string& path) {
  const Path root = get_root_directory();
  const Path target(path);
  if (target == root) return Path();
  if (root.empty() || !target.is_below(root)) {
    crash_log_message("ImageLibrary::get_library_relative_path", "outside the library:" + path);
    return Path();
  }
  return Path(target.to_string().substr(root.to_string().size() + 1));
}

bool ImageLibrary::contains_at_least_n_images(int n) {
  if (get_state() != 1) return false;
  int counter = n;
  if (counter < 1) return true;
  return count_images(get_root_directory(), counter);
}

bool ImageLibrary::count_images(const Path& folder, int& counter) {
  VNResult<std::vector<FolderContentEntry>> content = ProjectFolder::list_folder_content(folder);
  if (content.get_error()) return false;
  for (const FolderContentEntry& entry : content.value()) {
    if (entry.kind != DirectoryKind::Bundle || entry.error) continue;
    if (!entry.entity || entry.entity->get_deletion_timestamp() == 0) {
      if (--counter < 1) return true;
    }
  }
  for (const FolderContentEntry& entry : content.value()) {
    if (entry.kind != DirectoryKind::Folder || entry.error || !entry.folder) continue;
    if (entry.folder->get_deletion_timestamp() != 0) continue;
    if (count_images(entry.folder->get_path(), counter)) return true;
  }
  return false;
}
