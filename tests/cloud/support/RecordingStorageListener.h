#pragma once
// A storage listener that records what it heard, from any thread. It can be
// told to throw after each call it records, and to run a step inside each
// state change.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "cloud/storage/RemoteStorageCallbacks.h"

class RecordingStorageListener : public RemoteStorageCallbacks {
 public:
  enum class Throw { nothing, ui_layer, other };
  struct StateChange {
    RemoteStorageState old_state;
    RemoteStorageState new_state;
  };

  void on_oauth_success() override;
  void on_oauth_error(std::shared_ptr<const VNError> error) override;
  void on_state_change(RemoteStorageState oldState, RemoteStorageState newState) override;

  // What every call throws after recording.
  void set_throw(Throw what);
  // Runs inside every on_state_change, before any throw.
  void set_step(std::function<void()> step);

  std::vector<StateChange> state_changes() const;
  int oauth_successes() const;
  std::vector<std::shared_ptr<const VNError>> oauth_errors() const;

 private:
  static void throw_as(Throw what);
  mutable std::mutex mutex_;
  std::vector<StateChange> changes_;
  int successes_ = 0;
  std::vector<std::shared_ptr<const VNError>> errors_;
  Throw throw_ = Throw::nothing;
  std::function<void()> step_;
};
