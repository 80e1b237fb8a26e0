#pragma once
// The user's sync tasks, kept as the "cloud-sync" member of the preferences.
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/core/VNResult.h"
#include "cloud/sync/SyncerTask.h"

class SyncerTaskList {
 public:
  // {"auto-sync-interval-secs": …, "sync-tasks": [tasks] or null when there are none}.
  nlohmann::json to_json() const;
  // Appends the tasks of a task-list object and sets the interval. The first
  // task that fails ends the read with its error; the tasks before it stay.
  // Nothing is thrown.
  VNResult<void> from_json(const nlohmann::json& json);
  // Loads the secrets of every task's server options (only the enabled tasks'
  // with only_enabled); tasks without options are skipped. Never stops early:
  // the error is that of the last task that failed.
  VNResult<void> load_server_secrets(bool only_enabled);

  // In the user's order.
  std::vector<SyncerTask> tasks;
  // Seconds; stored and read back, not acted on.
  int32_t auto_sync_interval_secs = 0;
};
