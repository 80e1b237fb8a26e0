#pragma once
// A syncer's stop request, and the storage whose running transfer a stop
// cuts off while a run's actions go on. Any thread may ask for the stop; the
// run's worker thread clears it and starts and ends the action phase.
#include <atomic>
#include <memory>
#include <mutex>

class RemoteStorage;

class SyncStopSwitch {
 public:
  // Sets the stop request and, during an action phase, aborts its storage's transfer.
  void request_stop();
  // True while a stop is asked for.
  bool is_stop_requested() const { return stop_requested_.load(); }
  // Forgets an earlier stop request (a run's start).
  void clear() { stop_requested_.store(false); }
  // From now on a stop aborts storage's transfers; with abort_if_requested a
  // stop asked for before does so at once.
  void begin_actions(const std::shared_ptr<RemoteStorage>& storage, bool abort_if_requested);
  // Ends the action phase; its storage may transfer again.
  void end_actions();

 private:
  std::atomic<bool> stop_requested_{false};
  std::mutex mutex_;                        // orders a stop against the start and end of the action phase
  std::shared_ptr<RemoteStorage> storage_;  // during the action phase; guarded by mutex_
};
