#include "cloud/support/RecordingStorageListener.h"

#include <stdexcept>

#include "base/core/CrashLog.h"

void RecordingStorageListener::on_oauth_success() {
  Throw what;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++successes_;
    what = throw_;
  }
  throw_as(what);
}

void RecordingStorageListener::on_oauth_error(std::shared_ptr<const VNError> error) {
  Throw what;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    errors_.push_back(std::move(error));
    what = throw_;
  }
  throw_as(what);
}

void RecordingStorageListener::throw_as(Throw what) {
  if (what == Throw::ui_layer) throw UILayerException{"listener failed", {"frame 1"}};
  if (what == Throw::other) throw std::runtime_error("listener broke");
}

void RecordingStorageListener::on_state_change(RemoteStorageState oldState, RemoteStorageState newState) {
  std::function<void()> step;
  Throw what;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    changes_.push_back({oldState, newState});
    step = step_;
    what = throw_;
  }
  if (step) step();
  throw_as(what);
}

void RecordingStorageListener::set_throw(Throw what) {
  std::lock_guard<std::mutex> lock(mutex_);
  throw_ = what;
}

void RecordingStorageListener::set_step(std::function<void()> step) {
  std::lock_guard<std::mutex> lock(mutex_);
  step_ = std::move(step);
}

std::vector<RecordingStorageListener::StateChange> RecordingStorageListener::state_changes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return changes_;
}

int RecordingStorageListener::oauth_successes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return successes_;
}

std::vector<std::shared_ptr<const VNError>> RecordingStorageListener::oauth_errors() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return errors_;
}
