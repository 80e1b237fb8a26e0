#pragma once
// One two-way run, phase by phase: the change check, the library root lock,
// the data directory and the server lock, the two scans, the plan with its
// locks, the actions, the closing saves and the server lock's release, and
// the report of the failed actions. A run lives for one call of
// TwoWaySyncer::sync_all, on its worker thread, with the run mutex held; it
// works on the storage it was given and tells the syncer's listeners.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/core/VNResult.h"
#include "cloud/sync/TwoWaySyncStatus.h"
#include "cloud/synctree/SyncEntityTree.h"
#include "cloud/twoway/SyncActionPool.h"

class ImageLibrary;
class RemoteStorage;
class SyncStateDatabase;
class TwoWaySyncer;
class VNLock;
struct TwoWaySyncerOptions;

class TwoWaySyncRun {
 public:
  // A run of syncer with options against storage and library (either may be
  // empty: the run then ends with an error once a sync turns out to be needed).
  TwoWaySyncRun(TwoWaySyncer& syncer, const TwoWaySyncerOptions& options, std::shared_ptr<RemoteStorage> storage,
                ImageLibrary* library);
  TwoWaySyncRun(const TwoWaySyncRun&) = delete;
  TwoWaySyncRun& operator=(const TwoWaySyncRun&) = delete;

  // Runs every phase: the status, or a VNError_Cloud_SyncError whose cause
  // ended the run or, after all actions, the first closing save that failed.
  VNResult<TwoWaySyncStatus> run();

 private:
  // Logs the options, clears what killed runs left and the stop request.
  void start();
  // Reads the local time and the sync state, and the server time unless
  // local changes require the run anyway: whether a sync is required.
  VNResult<bool> check_for_changes();
  // The server time file into server_time_ and has_server_time_.
  void read_server_time();
  // The recursive "lock:syncer" on the library root: false when refused.
  bool lock_library_root();
  // The data directory on the server and the own server lock: the status
  // when another client holds it, empty when this run holds it now.
  VNResult<std::optional<TwoWaySyncStatus>> lock_server();
  // The phases under the server lock; every exit gives the lock back.
  VNResult<TwoWaySyncStatus> run_under_server_lock();
  // The local and the remote tree, logged.
  VNErrorPtr scan();
  // The actions, their locks and counts, and the server cache dropped when
  // the server will change.
  VNErrorPtr plan();
  // Executes the actions in order until a stop or a lost server lock; tells
  // the listeners of each conflict copy as it is made.
  void execute_actions();
  // The progress report before action i.
  void report_progress(size_t i);
  // Refreshes the server lock once it is a minute old: the error when it was lost.
  VNErrorPtr keep_lock_fresh();
  // The server cache and time, the lock's release, the sync state and the
  // local time: the first save that failed, empty when all went through.
  VNErrorPtr save_and_unlock();
  // The new server time from the stored times, the actions' newest and the
  // clock, Unix seconds: the time read when the run changed nothing, else
  // one newer than every time the run knows and than the clock, by a lead
  // of kLeadAfterAReset to kLeadAfterAReset + kLeadSpread more when the
  // server's time went or was set back.
  int64_t new_server_time() const;
  static constexpr int kLeadAfterAReset = 3600;  // seconds
  static constexpr int kLeadSpread = 1 << 20;    // seconds
  // The greatest server time read or written, Unix seconds; a file beyond
  // it is taken for no time, and new times stop there.
  static constexpr int64_t kLatestServerTime = int64_t(1) << 62;
  // Tells the listeners every error of the failed actions.
  void report_action_errors();
  // For a failed save of the sync file name in the data root: when a folder
  // stands there (one the tree did not hold, as from the cache), that
  // folder's error, kept to be named, and the save counts as done; else failed.
  VNErrorPtr unless_folder_at(const char* name, VNErrorPtr failed);
  void release_server_lock();
  // Releases the server lock and wraps cause as the run's error.
  VNErrorPtr fail(const VNErrorPtr& cause);

  TwoWaySyncer& syncer_;
  const TwoWaySyncerOptions& options_;
  const std::shared_ptr<RemoteStorage> storage_;
  ImageLibrary* const library_;

  int64_t local_time_ = 0;   // L, Unix seconds
  int64_t server_time_ = 0;  // S when has_server_time_
  bool has_server_time_ = false;
  bool times_differ_ = false;  // flag A
  bool server_time_read_ = false;  // whether this run read the server time yet
  bool local_changes_ = false;
  int64_t last_use_ = 0;  // U
  std::shared_ptr<SyncStateDatabase> state_;

  std::vector<std::weak_ptr<VNLock>> held_;
  std::shared_ptr<VNLock> root_lock_;
  SyncEntityTree local_tree_;
  SyncEntityTree remote_tree_;
  std::shared_ptr<std::function<void(int, int, int, int)>> scan_progress_;
  int filled_ = 0;  // how the remote tree was filled
  SyncActionPool pool_;
  int planned_ = 0;
  bool server_modified_ = false;  // the plan changes the server
  bool server_changed_ = false;   // an action that changes the server went through
  int failed_count_ = 0;
  VNErrorPtr lock_lost_;
  // The errors of folders at the sync files' places, named with the actions'.
  std::vector<std::pair<std::string, VNErrorPtr>> place_errors_;  // the entry's name, its error
};
