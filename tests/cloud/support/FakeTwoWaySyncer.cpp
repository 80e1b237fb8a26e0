#include "cloud/support/FakeTwoWaySyncer.h"

void FakeTwoWaySyncer::add_callback(SyncerCallbacks* callbacks) {
  core.record("add_callback");
  core.add_listener(callbacks);
}

void FakeTwoWaySyncer::remove_callback(SyncerCallbacks* callbacks) {
  core.record("remove_callback");
  core.remove_listener(callbacks);
}

VNResult<int32_t> FakeTwoWaySyncer::sync_all(const TwoWaySyncerOptions&) {
  core.run("sync_all");
  if (core.error) return core.error;
  return core.status;
}

VNResult<bool> FakeTwoWaySyncer::remove_all_server_locks() {
  core.run("remove_all_server_locks");
  if (core.error) return core.error;
  return locks_found;
}

VNErrorPtr FakeTwoWaySyncer::reset_server_cache() {
  core.run("reset_server_cache");
  return core.error;
}

VNErrorPtr FakeTwoWaySyncer::reset_sync_state() {
  core.run("reset_sync_state");
  return core.error;
}
