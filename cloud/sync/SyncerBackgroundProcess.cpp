#include "cloud/sync/SyncerBackgroundProcess.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <thread>

#include "base/core/CrashLog.h"
#include "base/core/VNError_InternalError.h"
#include "base/enums/EnumNames_Devices.h"
#include "cloud/storage/CurrentRemoteStorage.h"
#include "cloud/storage/RemoteStorage.h"
#include "cloud/storage/RemoteStorageFactory.h"
#include "cloud/sync/ImageSyncStatus.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "cloud/sync/SyncerInterfaces.h"
#include "cloud/sync/SyncerTask.h"
#include "cloud/sync/SyncerTaskResult_RemoveServerLock.h"
#include "cloud/sync/VNError_Cloud_CannotLockLocalFiles.h"
#include "cloud/sync/VNError_Cloud_ServerBlocked.h"

namespace {
VNErrorPtr runner_internal_error(const std::string& detail) { return std::make_shared<VNError_InternalError>(detail); }

// Runs its function when the scope ends, also by an exception.
struct RunnerScopeExit {
  std::function<void()> run;
  ~RunnerScopeExit() { run(); }
};

std::string runner_server_type_name(CloudServerType type) {
  std::string name = enum_to_string(enum_names::cloud_server_type(), type);
  return name.empty() ? std::to_string(static_cast<int32_t>(type)) : name;
}
}  // namespace

SyncerBackgroundProcess& SyncerBackgroundProcess::get_instance() {
  // Never destroyed: a detached worker may still be finishing when the program ends.
  static SyncerBackgroundProcess* instance = new SyncerBackgroundProcess;
  return *instance;
}

std::shared_ptr<SyncerBackgroundProcess::AccessToken> SyncerBackgroundProcess::get_access_token() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (token_.lock()) return nullptr;
  auto token = std::make_shared<AccessToken>();
  token_ = token;
  finished_tasks_.clear();
  queue_.clear();
  state_ = SyncerProcessState::Idle;
  return token;
}

void SyncerBackgroundProcess::add_sync_task(const std::shared_ptr<AccessToken>& token,
                                            const std::shared_ptr<SyncerTask>& task) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the holder of the live token may queue: two parts of the user
  // interface must never start runs at once.
  const bool live = token && token == token_.lock();
  soft_assert(live, "SyncerBackgroundProcess::add_sync_task", "token==live token");
  if (!live || !task) return;
  if (state_ == SyncerProcessState::Idle) state_ = SyncerProcessState::Running;
  if (current_task_) {
    queue_.push_back(task);
    return;
  }
  current_task_ = task;
  std::thread(&SyncerBackgroundProcess::worker_loop, this, task).detach();
}

void SyncerBackgroundProcess::request_stop() {
  std::shared_ptr<SyncerTask> task;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != SyncerProcessState::Running && state_ != SyncerProcessState::StopRequested) return;
    state_ = SyncerProcessState::StopRequested;
    task = current_task_;
  }
  if (!task) return;
  if (task->sync_module == SyncModule::TwoWay) {
    if (auto syncer = get_two_way_syncer()) syncer->request_stop();
  } else if (task->sync_module == SyncModule::ImageUpload) {
    if (auto syncer = get_image_syncer()) syncer->request_stop();
  }
}

bool SyncerBackgroundProcess::is_busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_task_ != nullptr;
}

void SyncerBackgroundProcess::add_callbacks(SyncerCallbacks* callbacks) {
  std::lock_guard<std::mutex> lock(mutex_);
  listeners_.push_back(callbacks);
}

void SyncerBackgroundProcess::remove_callbacks(SyncerCallbacks* callbacks) {
  std::unique_lock<std::mutex> lock(mutex_);
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), callbacks), listeners_.end());
  // A listener that removes itself from inside its own call must not wait for that call.
  const std::thread::id self = std::this_thread::get_id();
  call_ended_.wait(lock, [&] {
    return std::none_of(active_calls_.begin(), active_calls_.end(), [&](const ActiveCall& active) {
      return active.listener == callbacks && active.thread != self;
    });
  });
}

SyncerBackgroundProcess::SyncerProcessState SyncerBackgroundProcess::get_state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

std::vector<std::shared_ptr<SyncerTask>> SyncerBackgroundProcess::get_finished_tasks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_tasks_;
}

std::size_t SyncerBackgroundProcess::get_queue_size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

void SyncerBackgroundProcess::for_each_listener(const std::function<void(SyncerCallbacks*)>& call) {
  std::vector<SyncerCallbacks*> listeners;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    listeners = listeners_;
  }
  const std::thread::id self = std::this_thread::get_id();
  for (SyncerCallbacks* listener : listeners) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
      active_calls_.push_back({listener, self});
    }
    RunnerScopeExit done{[&] {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = std::find_if(active_calls_.begin(), active_calls_.end(), [&](const ActiveCall& active) {
        return active.listener == listener && active.thread == self;
      });
      if (it != active_calls_.end()) active_calls_.erase(it);
      call_ended_.notify_all();
    }};
    call(listener);
  }
}

void SyncerBackgroundProcess::Forwarder::on_syncer_change_work_state(bool isWorking) {
  owner_.for_each_listener([&](SyncerCallbacks* l) { l->on_syncer_change_work_state(isWorking); });
}
void SyncerBackgroundProcess::Forwarder::on_check_server_progress() {
  owner_.for_each_listener([&](SyncerCallbacks* l) { l->on_check_server_progress(); });
}
void SyncerBackgroundProcess::Forwarder::on_scan_progress(int nImagesFound, int nFoldersFound, int nErrors,
                                                          int nItemsLeft) {
  owner_.for_each_listener(
      [&](SyncerCallbacks* l) { l->on_scan_progress(nImagesFound, nFoldersFound, nErrors, nItemsLeft); });
}
void SyncerBackgroundProcess::Forwarder::on_sync_progress(SyncAction action, Path currentItem, int nItemsSynced,
                                                          int nItemsTotal, int nErrors) {
  owner_.for_each_listener(
      [&](SyncerCallbacks* l) { l->on_sync_progress(action, currentItem, nItemsSynced, nItemsTotal, nErrors); });
}
void SyncerBackgroundProcess::Forwarder::on_cleanup_server_progress() {
  owner_.for_each_listener([&](SyncerCallbacks* l) { l->on_cleanup_server_progress(); });
}
void SyncerBackgroundProcess::Forwarder::on_delete_incomplete_files_error(std::shared_ptr<const VNError> err) {
  owner_.for_each_listener([&](SyncerCallbacks* l) { l->on_delete_incomplete_files_error(err); });
}
void SyncerBackgroundProcess::Forwarder::on_login_error(std::shared_ptr<const VNError> error) {
  owner_.for_each_listener([&](SyncerCallbacks* l) { l->on_login_error(error); });
}
void SyncerBackgroundProcess::Forwarder::on_error(std::shared_ptr<const VNError> error) {
  owner_.for_each_listener([&](SyncerCallbacks* l) { l->on_error(error); });
}
void SyncerBackgroundProcess::Forwarder::on_sync_error(std::string entityName, Path entityPath, SyncAction action,
                                                       std::shared_ptr<const VNError> error) {
  owner_.for_each_listener([&](SyncerCallbacks* l) { l->on_sync_error(entityName, entityPath, action, error); });
}
void SyncerBackgroundProcess::Forwarder::on_conflict_copy(std::string entityName, Path entityPath, SyncAction action,
                                                          std::string copyTitle) {
  owner_.for_each_listener([&](SyncerCallbacks* l) { l->on_conflict_copy(entityName, entityPath, action, copyTitle); });
}
void SyncerBackgroundProcess::Forwarder::on_start_sync_task(CloudServerType serverType, std::string descr) {
  owner_.for_each_listener([&](SyncerCallbacks* l) { l->on_start_sync_task(serverType, descr); });
}
void SyncerBackgroundProcess::Forwarder::on_sync_task_successfully_finished(
    const std::shared_ptr<const SyncerTask>& task, const std::shared_ptr<const SyncerTaskResult>& result) {
  owner_.for_each_listener([&](SyncerCallbacks* l) { l->on_sync_task_successfully_finished(task, result); });
}
void SyncerBackgroundProcess::Forwarder::on_all_sync_tasks_ended() {
  owner_.for_each_listener([&](SyncerCallbacks* l) { l->on_all_sync_tasks_ended(); });
}

void SyncerBackgroundProcess::worker_loop(std::shared_ptr<SyncerTask> task) {
  for (;;) {
    // The call that started this worker or queued the task may still hold the mutex.
    { std::lock_guard<std::mutex> lock(mutex_); }
    forwarder_.on_start_sync_task(task->server_type, task->get_description());
    run_task_guarded(task);
    {
      std::unique_lock<std::mutex> lock(mutex_);
      finished_tasks_.push_back(task);
      current_task_.reset();
      if (queue_.empty() || state_ == SyncerProcessState::StopRequested) {
        state_ = SyncerProcessState::Ended;
        lock.unlock();
        forwarder_.on_all_sync_tasks_ended();
        return;
      }
      task = queue_.front();
      queue_.pop_front();
      current_task_ = task;
    }
  }
}

void SyncerBackgroundProcess::run_task_guarded(const std::shared_ptr<SyncerTask>& task) {
  // What escapes a syncer would end the detached worker, and the program with it.
  try {
    run_task(task);
  } catch (const UILayerException& exception) {
    crash_log_exception("SyncerBackgroundProcess::run_task", exception);
    notify_error(runner_internal_error(exception.message));
  } catch (const std::exception& exception) {
    notify_error(runner_internal_error(std::string("exception in a sync task: ") + exception.what()));
  } catch (...) {
    notify_error(runner_internal_error("exception in a sync task"));
  }
}

void SyncerBackgroundProcess::run_task(const std::shared_ptr<SyncerTask>& task) {
  RemoteStorageFactory* factory = RemoteStorageFactory::get_instance();
  std::shared_ptr<RemoteStorage> storage = factory ? factory->create_remote_storage(task->server_type) : nullptr;
  if (!storage) {
    notify_error(runner_internal_error("no storage backend for the server type " +
                                       runner_server_type_name(task->server_type)));
    return;
  }
  if (!task->server_options) {
    notify_error(runner_internal_error("no server options for the server type " +
                                       runner_server_type_name(task->server_type)));
    return;
  }
  storage->set_server_options(task->sync_module, task->server_options);
  if (VNErrorPtr error = storage->check_login()) {
    forwarder_.on_login_error(error);
    return;
  }
  set_current_remote_storage(storage);
  storage.reset();

  if (task->sync_module == SyncModule::TwoWay) run_two_way_task(task);
  else if (task->sync_module == SyncModule::ImageUpload) run_image_task(task);
}

void SyncerBackgroundProcess::run_two_way_task(const std::shared_ptr<SyncerTask>& task) {
  const SyncerTaskOperation operation = task->operation;
  if (operation != SyncerTaskOperation::Sync && operation != SyncerTaskOperation::RemoveServerLock &&
      operation != SyncerTaskOperation::ResetServerCache && operation != SyncerTaskOperation::ResetSyncState)
    return;
  std::shared_ptr<TwoWaySyncerInterface> syncer = get_two_way_syncer();
  if (!syncer) {
    notify_error(runner_internal_error("no sync engine"));
    return;
  }
  switch (operation) {
    case SyncerTaskOperation::Sync: {
      syncer->add_callback(&forwarder_);
      VNResult<int32_t> status = [&] {
        RunnerScopeExit unregister{[&] { syncer->remove_callback(&forwarder_); }};
        return syncer->sync_all(task->two_way_options);
      }();
      if (VNErrorPtr error = status.get_error()) notify_error(error);
      else report_two_way_status(static_cast<TwoWaySyncStatus>(status.value()));
      return;
    }
    case SyncerTaskOperation::RemoveServerLock: {
      VNResult<bool> removed = syncer->remove_all_server_locks();
      if (VNErrorPtr error = removed.get_error()) {
        notify_error(error);
        return;
      }
      auto result = std::make_shared<SyncerTaskResult_RemoveServerLock>();
      result->no_lock_found = removed.value() ? 0 : 1;
      notify_task_finished(task, result);
      return;
    }
    case SyncerTaskOperation::ResetServerCache:
    case SyncerTaskOperation::ResetSyncState: {
      VNErrorPtr error = operation == SyncerTaskOperation::ResetServerCache ? syncer->reset_server_cache()
                                                                             : syncer->reset_sync_state();
      if (error) notify_error(error);
      else notify_task_finished(task, nullptr);
      return;
    }
  }
}

void SyncerBackgroundProcess::report_two_way_status(TwoWaySyncStatus status) {
  switch (status) {
    case TwoWaySyncStatus::SERVER_LOCKED:
      notify_error(std::make_shared<VNError_Cloud_ServerBlocked>());
      return;
    case TwoWaySyncStatus::LOCAL_FILES_LOCKED:
      notify_error(std::make_shared<VNError_Cloud_CannotLockLocalFiles>());
      return;
    case TwoWaySyncStatus::NO_SYNC_REQUIRED:
    case TwoWaySyncStatus::SYNCED:
      return;
  }
}

void SyncerBackgroundProcess::run_image_task(const std::shared_ptr<SyncerTask>& task) {
  if (task->operation != SyncerTaskOperation::Sync && task->operation != SyncerTaskOperation::ResetSyncState) return;
  std::shared_ptr<ImageSyncerInterface> syncer = get_image_syncer();
  if (!syncer) {
    notify_error(runner_internal_error("no sync engine"));
    return;
  }
  if (task->operation == SyncerTaskOperation::ResetSyncState) {
    if (VNErrorPtr error = syncer->reset_sync_state()) notify_error(error);
    else notify_task_finished(task, nullptr);
    return;
  }
  // The syncer renders with the task's own export settings; the user's
  // default export options are none of this run's business.
  syncer->add_callbacks(&forwarder_);
  VNResult<int32_t> status = [&] {
    RunnerScopeExit unregister{[&] { syncer->remove_callbacks(&forwarder_); }};
    return syncer->sync_all(task->image_options, task->rendering_backend);
  }();
  if (VNErrorPtr error = status.get_error()) notify_error(error);
  // A refused library lock uploaded nothing: not a success to the user.
  else if (static_cast<ImageSyncStatus>(status.value()) == ImageSyncStatus::LIBRARY_LOCKED)
    notify_error(std::make_shared<VNError_Cloud_CannotLockLocalFiles>());
}

void SyncerBackgroundProcess::notify_error(const VNErrorPtr& error) {
  forwarder_.on_error(error);
}

void SyncerBackgroundProcess::notify_task_finished(const std::shared_ptr<SyncerTask>& task,
                                                   const std::shared_ptr<SyncerTaskResult>& result) {
  forwarder_.on_sync_task_successfully_finished(task, result);
}
