#include "cloud/support/RecordingSyncerListener.h"

#include <chrono>

#include "cloud/sync/SyncerTaskResult_RemoveServerLock.h"
#include "support/TestTime.h"

void RecordingSyncerListener::add(std::string line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (line == "ended") ++ends_;
  lines_.push_back(std::move(line));
  threads_.push_back(std::this_thread::get_id());
  changed_.notify_all();
}

void RecordingSyncerListener::on_syncer_change_work_state(bool isWorking) {
  add(std::string("working ") + (isWorking ? "1" : "0"));
}

void RecordingSyncerListener::on_login_error(std::shared_ptr<const VNError> error) {
  add("login-error " + (error ? error->get_message() : std::string("none")));
}

void RecordingSyncerListener::on_error(std::shared_ptr<const VNError> error) {
  add("error " + (error ? error->get_message() : std::string("none")));
}

void RecordingSyncerListener::on_start_sync_task(CloudServerType serverType, std::string descr) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !held_; });
  }
  add("start " + std::to_string(static_cast<int>(serverType)) + (descr.empty() ? "" : " " + descr));
}

void RecordingSyncerListener::on_sync_task_successfully_finished(const std::shared_ptr<const SyncerTask>&,
                                                                 const std::shared_ptr<const SyncerTaskResult>& result) {
  auto locks = std::dynamic_pointer_cast<const SyncerTaskResult_RemoveServerLock>(result);
  add("finished " + (locks ? std::to_string(locks->no_lock_found) : std::string(result ? "?" : "-")));
}

void RecordingSyncerListener::on_all_sync_tasks_ended() { add("ended"); }

std::vector<std::string> RecordingSyncerListener::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

std::vector<std::thread::id> RecordingSyncerListener::threads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return threads_;
}

bool RecordingSyncerListener::wait_for_end(int ends) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, scaled(std::chrono::seconds(10)), [&] { return ends_ >= ends; });
}

void RecordingSyncerListener::hold_starts() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = true;
}

void RecordingSyncerListener::release_starts() {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = false;
  changed_.notify_all();
}
