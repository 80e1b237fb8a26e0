#pragma once
// What a run of a sync task does; never stored.
#include <cstdint>

enum class SyncerTaskOperation : int32_t {
  Sync = 0,              // run the task's sync module
  RemoveServerLock = 1,  // two-way only: delete every lock file on the server
  ResetServerCache = 2,  // two-way only: delete the server directory cache
  ResetSyncState = 3,    // delete the task's sync state
};
