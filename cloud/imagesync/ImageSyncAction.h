#pragma once
// One planned step of an image upload run: a library folder or data bundle,
// how it stands against the sync state, where it must be on the server and
// what the run does with it. Made by ImageSyncActionList's planning and
// executed by the run, on the sync worker thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/core/Path.h"
#include "base/core/VNError.h"
#include "cloud/imagesync/ImageRenderFunction.h"
#include "cloud/imagesync/UploadResult.h"
#include "cloud/sync/SyncEnumNames.h"
#include "cloud/sync/SyncStateItem.h"

class ImageSyncActionList;
class ImageSyncStateSaver;
class RemoteStorage;
class OpenGLBackend;
class SyncEntity;
class SyncStateDatabase;
class VNLock;
class ImageExportSpec;
struct ImageSyncerOptions;

class ImageSyncAction {
 public:
  // Receives one log line.
  using TextSink = std::function<void(const std::string&)>;
  // The message lock tag of the run's library locks.
  static constexpr const char* kLockTag = "lock:image-syncer";
  // The number at the start of the internal error of a re-upload that reached the data directory.
  static constexpr const char* kReuploadRootErrorId = "2215001";
  // The start of the temporary directories of the rendered images, followed
  // by the process id, a '-' and a random part.
  static constexpr const char* kTemporaryPrefix = "vindral-image-sync-";

  // The action of entity, to be at remote_desired_path on the server; its
  // change comes from database's item of the entity's path (or, without
  // one, of its local path): NEW without an item, MODIFIED when the entity
  // is newer or was renamed since its upload, IDLE otherwise.
  ImageSyncAction(std::shared_ptr<SyncEntity> entity, Path remote_desired_path,
                  std::shared_ptr<SyncStateDatabase> database);

  // mAction from mChange: NOP for the root and IDLE, PUSH_UPDATE for
  // MODIFIED, PUSH_NEW for NEW.
  void set_action_from_change();
  // Takes the entity's read lock for PUSH_NEW and PUSH_UPDATE, the locks of
  // held disregarded; a granted one is added to held.
  // VNError_CannotLockPath of the full path when refused.
  VNErrorPtr lock(std::vector<std::weak_ptr<VNLock>>& held);
  // Writes the five lines of the action to sink.
  void log(const TextSink& sink) const;

  // Runs the action with the list it belongs to (which may grow meanwhile;
  // this action stays in place), then releases its lock.
  void execute(ImageSyncActionList& list, const ImageSyncerOptions& options,
               const std::shared_ptr<OpenGLBackend>& backend);
  // Creates the folder or uploads the image at mRemoteDesiredPath and
  // records it; repairs a vanished server folder by planning it again.
  void do_push_new(ImageSyncActionList& list, const ImageSyncerOptions& options,
                   const std::shared_ptr<OpenGLBackend>& backend);
  // Brings a changed or renamed entity to mRemoteDesiredPath: an image is
  // uploaded anew before its old file goes, a folder is renamed or taken over.
  void do_push_update(ImageSyncActionList& list, const ImageSyncerOptions& options,
                      const std::shared_ptr<OpenGLBackend>& backend);
  // Creates the folder remote, or renders the bundle and uploads the image
  // as remote (overwriting).
  UploadResult upload(const Path& remote, const ImageExportSpec& spec, const std::shared_ptr<OpenGLBackend>& backend);
  // Forgets the state below remote and plans folder (at library path local)
  // again from the nearest level whose server parent exists. Each folder
  // is planned again at most once per run.
  void add_actions_to_reupload_local_folder(ImageSyncActionList& list, const std::shared_ptr<SyncEntity>& folder,
                                            const Path& local, const Path& remote, const ImageSyncerOptions& options);
  // Records the entity as synced to remote in the sync state.
  void update_sync_state(const Path& remote);
  // Hands a recorded item to mStateSaver, or without one saves the state at
  // once; a failed save is appended to mErrors.
  void save_recorded_item();
  // The storage the action works on: mStorage, else the current one.
  std::shared_ptr<RemoteStorage> get_storage() const;
  // Removes the temporary image directories that runs of ended processes
  // left behind (a killed run cannot remove its own).
  static void remove_stale_temporary_directories();

  std::shared_ptr<SyncEntity> mEntity;            // the library folder or data bundle
  SyncEntityChange mChange = SyncEntityChange::NA;  // NEW, MODIFIED or IDLE
  std::optional<SyncStateItem> mSyncStateEntry;   // the item found for the entity
  Path mRemoteDesiredPath;                        // where the entity must be on the server
  SyncAction mAction = SyncAction::NOP;           // NOP, PUSH_NEW or PUSH_UPDATE
  bool mSkip = false;                             // not to be executed
  std::shared_ptr<VNLock> mLock;                  // the entity's read lock, may be empty
  std::vector<VNErrorPtr> mErrors;                // every failure of the action

  // Set by the planning: the state the action reads and writes, how it is
  // saved, how its image is rendered, and the run's storage.
  std::shared_ptr<SyncStateDatabase> mDatabase;
  std::shared_ptr<ImageSyncStateSaver> mStateSaver;
  std::shared_ptr<const ImageRenderFunction> mRender;
  std::shared_ptr<RemoteStorage> mStorage;
};
