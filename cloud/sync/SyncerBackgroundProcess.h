#pragma once
// Runs queued sync tasks one after another on a worker thread of its own,
// so that the user interface stays responsive during a sync. A caller first
// obtains the access token (one exists at a time), registers its listener,
// then queues tasks with the token. Listeners hear the progress, the errors
// and the end of the run on the worker thread.
//
// Threads: the callers and one worker at a time. mutex_ guards every member;
// it is never held while a listener or a syncer is called. The syncers hear
// only the runner's own forwarder, which lives as long as the runner, so a
// listener removed mid-task is never called again.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/core/VNError.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "cloud/sync/TwoWaySyncStatus.h"

class SyncerTask;
class SyncerTaskResult;

class SyncerBackgroundProcess {
 public:
  // Holding it is what counts; it carries nothing.
  class AccessToken {};

  enum class SyncerProcessState : int32_t {
    Idle = 0,           // a token was handed out, nothing queued yet
    Running = 1,        // the token's first task was queued
    StopRequested = 2,  // the worker ends after the current task
    Ended = 3,          // the worker ran out of tasks or stopped
  };

  // The process-wide runner (made on first use; never destroyed).
  static SyncerBackgroundProcess& get_instance();

  // A new token, or empty while another one is alive. A new token forgets
  // the queue and the finished tasks of the previous one.
  std::shared_ptr<AccessToken> get_access_token();
  // Queues task, starting the worker when none runs. A token other than the
  // live one queues nothing (reported as a soft assertion).
  void add_sync_task(const std::shared_ptr<AccessToken>& token, const std::shared_ptr<SyncerTask>& task);
  // Asks the running worker to stop after the current task, and the task's syncer to stop.
  void request_stop();
  // Whether a task is current.
  bool is_busy() const;
  // Appends a listener (not owned); one added twice hears everything twice.
  void add_callbacks(SyncerCallbacks* callbacks);
  // Removes every registration of the listener; returns once no other thread
  // is calling it, so the caller may destroy it right after.
  void remove_callbacks(SyncerCallbacks* callbacks);

  // The state.
  SyncerProcessState get_state() const;
  // The tasks run since the current token was handed out, in order.
  std::vector<std::shared_ptr<SyncerTask>> get_finished_tasks() const;
  // The number of tasks waiting in the queue.
  std::size_t get_queue_size() const;

 private:
  // What the syncers hear during a task: passes each call to the runner's
  // current listeners.
  class Forwarder : public SyncerCallbacks {
   public:
    explicit Forwarder(SyncerBackgroundProcess& owner) : owner_(owner) {}
    void on_syncer_change_work_state(bool isWorking) override;
    void on_check_server_progress() override;
    void on_scan_progress(int nImagesFound, int nFoldersFound, int nErrors, int nItemsLeft) override;
    void on_sync_progress(SyncAction action, Path currentItem, int nItemsSynced, int nItemsTotal,
                          int nErrors) override;
    void on_cleanup_server_progress() override;
    void on_delete_incomplete_files_error(std::shared_ptr<const VNError> err) override;
    void on_login_error(std::shared_ptr<const VNError> error) override;
    void on_error(std::shared_ptr<const VNError> error) override;
    void on_sync_error(std::string entityName, Path entityPath, SyncAction action,
                       std::shared_ptr<const VNError> error) override;
    void on_conflict_copy(std::string entityName, Path entityPath, SyncAction action, std::string copyTitle) override;
    void on_start_sync_task(CloudServerType serverType, std::string descr) override;
    void on_sync_task_successfully_finished(const std::shared_ptr<const SyncerTask>& task,
                                            const std::shared_ptr<const SyncerTaskResult>& result) override;
    void on_all_sync_tasks_ended() override;

   private:
    SyncerBackgroundProcess& owner_;
  };
  // A listener being called now, and by which thread.
  struct ActiveCall {
    SyncerCallbacks* listener;
    std::thread::id thread;
  };

  SyncerBackgroundProcess() = default;
  // Calls each listener registered when the pass begins and still registered
  // when its turn comes.
  void for_each_listener(const std::function<void(SyncerCallbacks*)>& call);
  void worker_loop(std::shared_ptr<SyncerTask> task);
  // Runs task; everything it throws ends in on_error.
  void run_task_guarded(const std::shared_ptr<SyncerTask>& task);
  void run_task(const std::shared_ptr<SyncerTask>& task);
  // A task of the two-way module, then of the image-upload module, on the current storage.
  void run_two_way_task(const std::shared_ptr<SyncerTask>& task);
  void run_image_task(const std::shared_ptr<SyncerTask>& task);
  // Reports the statuses of a two-way run that the user must hear of.
  void report_two_way_status(TwoWaySyncStatus status);
  void notify_error(const VNErrorPtr& error);
  void notify_task_finished(const std::shared_ptr<SyncerTask>& task, const std::shared_ptr<SyncerTaskResult>& result);

  mutable std::mutex mutex_;
  std::weak_ptr<AccessToken> token_;
  std::deque<std::shared_ptr<SyncerTask>> queue_;
  SyncerProcessState state_ = SyncerProcessState::Idle;
  std::shared_ptr<SyncerTask> current_task_;
  std::vector<std::shared_ptr<SyncerTask>> finished_tasks_;
  std::vector<SyncerCallbacks*> listeners_;
  std::vector<ActiveCall> active_calls_;
  std::condition_variable call_ended_;
  Forwarder forwarder_{*this};
};
