#pragma once
// A sync listener for tests: records each call as a line ("start 7 descr",
// "error <message>", "login-error …", "finished <no_lock_found or ->",
// "ended", "working 1") with the thread it came on, and lets the test wait
// for the end of a run.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cloud/sync/SyncerCallbacks.h"

class RecordingSyncerListener : public SyncerCallbacks {
 public:
  void on_syncer_change_work_state(bool isWorking) override;
  void on_login_error(std::shared_ptr<const VNError> error) override;
  void on_error(std::shared_ptr<const VNError> error) override;
  void on_start_sync_task(CloudServerType serverType, std::string descr) override;
  void on_sync_task_successfully_finished(const std::shared_ptr<const SyncerTask>& task,
                                          const std::shared_ptr<const SyncerTaskResult>& result) override;
  void on_all_sync_tasks_ended() override;

  // The lines so far.
  std::vector<std::string> lines() const;
  // The threads the calls came on.
  std::vector<std::thread::id> threads() const;
  // Waits (at most 10 s) until ends calls of on_all_sync_tasks_ended arrived.
  bool wait_for_end(int ends = 1);
  // Makes on_start_sync_task wait until release_starts, so that a test can
  // queue several tasks for one worker before the first one runs.
  void hold_starts();
  void release_starts();

 private:
  void add(std::string line);
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::vector<std::thread::id> threads_;
  int ends_ = 0;
  bool held_ = false;
};
