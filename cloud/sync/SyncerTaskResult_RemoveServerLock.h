#pragma once
// The result of removing the server locks.
#include <cstdint>

#include "cloud/sync/SyncerTaskResult.h"

class SyncerTaskResult_RemoveServerLock : public SyncerTaskResult {
 public:
  // 1 when the server held no lock file, 0 when lock files were deleted.
  int32_t no_lock_found = 0;
};
