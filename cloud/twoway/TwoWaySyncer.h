#pragma once
// The process-wide two-way syncer: the sync run and the maintenance
// operations of the two-way module, the listeners that hear about a run, the
// working state, the stop request and the own server lock. Runs and
// maintenance operations take the run mutex, so they never overlap; they
// run on a sync task's worker thread. Listeners may be added and removed
// from any thread, but not from inside a listener call.
//
// TwoWaySyncRun is one run of sync_all, phase by phase, on the storage it is
// given. SyncActionPool pairs the library's and the server's entities and
// decides each pair by how its sides changed. A folder delete never takes what the other
// side changed inside it; folders the user may not sync are left alone;
// unreadable entries and the reserved "incomplete.upload-" names are skipped
// with their error. Actions take library locks, log themselves and map paths. A
// push goes under an unfinished-upload name until all its files are there; a
// pull stages below .vindral-sync-incoming/ and moves in whole, never through a
// link out of the library; a conflict keeps the overwritten version as a copy;
// a library delete goes to the deleted entries and a server folder is renamed
// to an unfinished-upload name before it is deleted. TwoWayServerLock is a lock
// file on the server, fresh while held, with a flock-held record in the
// cloud-server directory so a killed run's lock goes at the next attempt on
// this computer.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/core/VNResult.h"
#include "cloud/sync/SyncStopSwitch.h"
#include "cloud/sync/SyncerInterfaces.h"
#include "cloud/twoway/TwoWayServerLock.h"

class RemoteStorage;
class SyncerCallbacks;

class TwoWaySyncer : public TwoWaySyncerInterface {
 public:
  // Gives the current time in Unix seconds.
  using Clock = std::function<int64_t()>;

  // A syncer whose times come from clock (the system clock when empty).
  explicit TwoWaySyncer(Clock clock = {});
  // Releases a server lock that is still held.
  ~TwoWaySyncer() override;
  TwoWaySyncer(const TwoWaySyncer&) = delete;
  TwoWaySyncer& operator=(const TwoWaySyncer&) = delete;

  // The process-wide syncer, made on first use.
  static std::shared_ptr<TwoWaySyncer> get_instance();

  // Appends a listener (not owned) and tells it the current working state.
  void add_callback(SyncerCallbacks* callbacks) override;
  // Removes every registration of the listener.
  void remove_callback(SyncerCallbacks* callbacks) override;
  // Logs the start, sets the working state and tells the listeners.
  void begin_work();
  // Logs the end, clears the working state and tells the listeners.
  void end_work();

  // One two-way run (a TwoWaySyncRun on the current storage) with the task's
  // options: a TwoWaySyncStatus as a number, or a VNError_Cloud_SyncError
  // whose cause stopped the run or is the first closing save that failed.
  VNResult<int32_t> sync_all(const TwoWaySyncerOptions& options) override;

  // Releases the own server lock on the storage it was taken on, if one is held.
  void release_server_lock();
  // Deletes every lock file on the current storage, after a running sync.
  VNResult<bool> remove_all_server_locks() override;
  // Deletes the server directory cache of the current storage.
  VNErrorPtr reset_server_cache() override;
  // Forgets the two-way state of the current storage.
  VNErrorPtr reset_sync_state() override;
  // Asks a running sync to stop: a transfer that runs ends at once, no
  // further action starts; the closing steps still run.
  void request_stop() override;
  // True while a stop is asked for.
  bool is_stop_requested() const { return stop_.is_stop_requested(); }

  // The held lock file's name (empty when none) and its time, Unix seconds.
  const std::string& get_lock_file_name() const { return server_lock_.get_lock_file_name(); }
  int64_t get_lock_time() const { return server_lock_.get_lock_time(); }

 private:
  // A run works on the syncer's listeners, stop request and server lock.
  friend class TwoWaySyncRun;

  // Calls f for every listener, in order, with the listeners mutex held.
  void tell_listeners(const std::function<void(SyncerCallbacks&)>& f);
  int64_t now() const;

  Clock clock_;
  std::mutex run_mutex_;
  std::mutex listeners_mutex_;
  bool working_ = false;  // guarded by listeners_mutex_
  std::vector<SyncerCallbacks*> listeners_;
  SyncStopSwitch stop_;
  TwoWayServerLock server_lock_;  // used with run_mutex_ held
  std::shared_ptr<RemoteStorage> lock_storage_;  // where server_lock_ was taken; run_mutex_
};
