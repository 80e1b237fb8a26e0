#pragma once
// The image library as a whole: its root directory and state, the hub through
// which every change of its entries on disk is announced, and the purge of
// entries deleted long enough ago. Abstract: the desktop supplies the root.
//
// Broadcasts run on the caller's thread (GUI, sync, renderer). Every live
// listener hears every record: a UILayerException thrown by a listener is
// reported to the crash log and the next listener is called. The lists may be
// changed from any thread; no list lock is held while a listener runs.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/core/EventDispatcher.h"
#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "base/locks/ChangeBroadcaster.h"
#include "base/locks/ChangeOperation.h"

class DataEntity;
class ImageLibraryListener;

class ImageLibrary : public ChangeBroadcaster {
 public:
  // Removes one entity for good, with everything inside it.
  using FinalRemoval = std::function<VNErrorPtr(const std::shared_ptr<DataEntity>&)>;

  ImageLibrary();
  ~ImageLibrary() override;
  ImageLibrary(const ImageLibrary&) = delete;
  ImageLibrary& operator=(const ImageLibrary&) = delete;

  // 0 no root directory set yet, 1 the root exists and is usable, 2 setting it failed.
  virtual int32_t get_state() = 0;
  // Why the state is 2; empty otherwise.
  virtual VNErrorPtr get_error() = 0;
  // The library's root folder.
  virtual Path get_root_directory() = 0;

  // The installed library, or null.
  static ImageLibrary* get_instance();
  // Installs library (null removes it); it also becomes the change
  // broadcaster that the path locks follow.
  static void set_instance(std::shared_ptr<ImageLibrary> library);

  // Tells the root-path listeners, then the listener objects, of a new root.
  void broadcast_on_path_changed(const Path& path);
  // Tells the change listeners, then the listener objects, of op; nothing
  // without an installed library.
  static void broadcast_entity_operation_notification(const ChangeOperation& op);

  // Adds a listener object (not owned); it must be removed before it goes.
  void add_listener(ImageLibraryListener* listener);
  // Removes every occurrence of listener; waits for its calls running on
  // other threads to end, so that it may be deleted afterwards.
  void remove_listener(ImageLibraryListener* listener);

  // The entity-operation listeners, for the path locks.
  EventDispatcher<void(ChangeOperation)>& get_change_listeners() override { return entity_operation_listeners; }
  // Tells this library's change listeners, then its listener objects, of op.
  void broadcast(const ChangeOperation& op) override;

  // Installs the removal that the purge uses (the library operations' final delete).
  void set_final_removal(FinalRemoval removal);
  // Removes for good every entry whose deletion time is at least minutes ago
  // (0: every deleted entry). A removed folder is not walked.
  VNErrorPtr purge_deleted_entries(int32_t minutes);

  // path relative to the root: empty for the root itself; empty, and
  // reported, for a path that is not the root or below it.
  Path get_library_relative_path(const std::string& path);
  // True when the state is 1 and the library holds at least n bundles without deletion time.
  bool contains_at_least_n_images(int n);

  EventDispatcher<void(Path)> path_changed_listeners;
  EventDispatcher<void(ChangeOperation)> entity_operation_listeners;

 private:
  struct ActiveCall {
    ImageLibraryListener* listener;
    std::thread::id thread;
  };
  // Calls each listener object still registered, outside the lock.
  void call_listeners(const std::function<void(ImageLibraryListener&)>& call, const char* tag);
  VNErrorPtr purge_folder(const Path& folder, int64_t cutoff, const FinalRemoval& removal);
  // Lowers the counter by the bundles below folder; true once it is below 1.
  bool count_images(const Path& folder, int& counter);

  std::mutex mutex_;  // guards the three members below
  std::condition_variable calls_ended_;
  std::vector<ImageLibraryListener*> listeners_;
  std::vector<ActiveCall> active_calls_;
  FinalRemoval final_removal_;
};
