#pragma once
// How a two-way run that did not fail ended.
#include <cstdint>

enum class TwoWaySyncStatus : int32_t {
  NO_SYNC_REQUIRED = 0,    // nothing can have changed since the last complete run
  SYNCED = 1,              // all steps done; single actions may have failed
  SERVER_LOCKED = 2,       // another client holds the server lock
  LOCAL_FILES_LOCKED = 3,  // the library root could not be locked
};
