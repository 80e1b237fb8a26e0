#pragma once
// One library entity as the last sync run recorded it. A plain value.
#include <cstdint>
#include <string>

#include "base/core/Path.h"

struct SyncStateItem {
  // The entity's local modification time when it was last synced, Unix seconds; 0 after a reset.
  int64_t mod_time = 0;
  // The key: the entity's library path below the library root.
  Path path;
  // The library path when the syncer recorded the item; the change listener
  // moves path but not this, so the two differ for an entry moved since.
  Path local_path;
  // The entity's path on the storage, below its data directory.
  Path remote_path;
  // When the item was last synced, Unix seconds; 0 after a reset.
  int64_t last_sync = 0;
  // The id the entity read with when it was last synced; empty when it had
  // none or the record predates ids. A file manager can put another photo
  // at a recorded place, and only the id tells it from the recorded one.
  std::string id;
};
