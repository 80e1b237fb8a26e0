#pragma once
// Whether the cloud sync is running a task now. The start-up installs the
// background sync process's answer; until then it is "not busy".

#include <functional>

// True while a sync task runs.
bool is_sync_busy();
// Replaces the query; an empty function answers "not busy" again.
void set_sync_busy_query(std::function<bool()> query);
// Installs the query that asks the background sync process whether a task runs.
void use_background_sync_busy_query();
