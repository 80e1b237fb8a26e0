#pragma once
// Steps that the two-way run and the image upload run take alike.
#include "base/core/VNError.h"

class RemoteStorage;

// Makes sure the storage's data directory (the empty path) exists, creating
// it when missing: empty on success, the create_folder error, or a
// VNError_Cloud_CannotListFolderContent of the root when it cannot be checked.
VNErrorPtr ensure_data_directory(RemoteStorage& storage);

// True when error or one of its causes, at any depth, ended a transfer that
// the user stopped: such errors are not shown as failures.
bool is_stopped_transfer(const VNErrorPtr& error);
