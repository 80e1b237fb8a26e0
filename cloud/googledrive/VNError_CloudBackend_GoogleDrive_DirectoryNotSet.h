#pragma once
// A Google Drive task's options name no data directory.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(CloudBackend_GoogleDrive_DirectoryNotSet)
