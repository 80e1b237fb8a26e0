#pragma once
// What both syncer doubles share: a log of the calls they got, the
// listeners registered with them, the outcome a test scripts, a latch a run
// can block on and the stop flag.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "base/core/VNError.h"

class SyncerCallbacks;

class SyncerDoubleCore {
 public:
  // How a run ends besides its result.
  enum class Raise { nothing, ui_exception, std_exception };

  // Appends a call to the log.
  void record(const std::string& call);
  // The calls so far, oldest first.
  std::vector<std::string> calls() const;
  void add_listener(SyncerCallbacks* listener);
  void remove_listener(SyncerCallbacks* listener);
  // The listeners registered now.
  std::vector<SyncerCallbacks*> listeners() const;

  // One run: clears the stop flag, tells the listeners it works, blocks
  // while blocking is set (until release or a stop), then raises what the
  // test asked for. True when a stop ended the wait.
  bool run(const std::string& call);
  // Sets the stop flag and wakes a blocked run.
  void request_stop();
  // Lets blocked runs go on.
  void release();
  // Waits until a run blocks (at most 10 s); true when one does.
  bool wait_until_blocked();
  // How many stop requests arrived.
  int stop_requests() const { return stops_; }

  // Scripted by the test before the run.
  VNErrorPtr error;
  int status = 1;
  bool blocking = false;
  Raise raise = Raise::nothing;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;
  std::vector<SyncerCallbacks*> listeners_;
  bool released_ = false;
  bool blocked_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> stops_{0};
};
