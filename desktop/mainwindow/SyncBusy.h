#pragma once
// Whether the cloud sync is running a task now, as the background sync
// process answers it.

// True while a sync task runs.
bool is_sync_busy();
