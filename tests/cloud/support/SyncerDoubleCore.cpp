#include "cloud/support/SyncerDoubleCore.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "base/core/CrashLog.h"
#include "cloud/sync/SyncerCallbacks.h"
#include "support/TestTime.h"

void SyncerDoubleCore::record(const std::string& call) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(call);
}

std::vector<std::string> SyncerDoubleCore::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void SyncerDoubleCore::add_listener(SyncerCallbacks* listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  listeners_.push_back(listener);
}

void SyncerDoubleCore::remove_listener(SyncerCallbacks* listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

std::vector<SyncerCallbacks*> SyncerDoubleCore::listeners() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return listeners_;
}

bool SyncerDoubleCore::run(const std::string& call) {
  record(call);
  stop_ = false;
  for (SyncerCallbacks* listener : listeners()) listener->on_syncer_change_work_state(true);
  bool stopped = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (blocking) {
      blocked_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_ || stop_; });
      stopped = stop_;
      blocked_ = false;
    }
  }
  if (stopped) record(call + ":stopped");
  for (SyncerCallbacks* listener : listeners()) listener->on_syncer_change_work_state(false);
  if (raise == Raise::ui_exception) throw UILayerException{"double threw", {"frame 1"}};
  if (raise == Raise::std_exception) throw std::runtime_error("double threw");
  return stopped;
}

void SyncerDoubleCore::request_stop() {
  ++stops_;
  std::lock_guard<std::mutex> lock(mutex_);
  stop_ = true;
  changed_.notify_all();
}

void SyncerDoubleCore::release() {
  std::lock_guard<std::mutex> lock(mutex_);
  released_ = true;
  changed_.notify_all();
}

bool SyncerDoubleCore::wait_until_blocked() {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, scaled(std::chrono::seconds(10)), [this] { return blocked_; });
}
