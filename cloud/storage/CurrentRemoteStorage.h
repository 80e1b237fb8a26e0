#pragma once
// The process's current storage, which the syncers work on, and the default
// data directory of each sync module.
#include <memory>

#include "base/core/Path.h"
#include "cloud/storage/SyncModule.h"

class RemoteStorage;

// Deactivates the current storage, then makes next the current one (empty:
// none); the previous one is released after the replacement.
void set_current_remote_storage(std::shared_ptr<RemoteStorage> next);
// A copy of the current storage's pointer, empty when there is none.
std::shared_ptr<RemoteStorage> get_current_remote_storage();
// The translated default data directory of module, in the language in force
// now; the empty path for a module without one.
Path get_default_server_directory(SyncModule module);
