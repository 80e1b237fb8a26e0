#pragma once
// A two-way syncer for the runner's tests: records its calls and listeners
// and gives back what the test scripts in core.
#include "cloud/support/SyncerDoubleCore.h"
#include "cloud/sync/SyncerInterfaces.h"

class FakeTwoWaySyncer : public TwoWaySyncerInterface {
 public:
  void add_callback(SyncerCallbacks* callbacks) override;
  void remove_callback(SyncerCallbacks* callbacks) override;
  // core.error, or core.status.
  VNResult<int32_t> sync_all(const TwoWaySyncerOptions& options) override;
  // core.error, or whether locks_found.
  VNResult<bool> remove_all_server_locks() override;
  VNErrorPtr reset_server_cache() override;
  VNErrorPtr reset_sync_state() override;
  void request_stop() override { core.request_stop(); }

  SyncerDoubleCore core;
  // What remove_all_server_locks answers.
  bool locks_found = false;
};
