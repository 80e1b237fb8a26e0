#pragma once
// Whether the cloud sync is running a task now. No sync engine is built
// yet, so the answer is "not busy" unless a query is installed.

#include <functional>

// True while a sync task runs.
bool is_sync_busy();
// Replaces the query; an empty function answers "not busy" again.
void set_sync_busy_query(std::function<bool()> query);
