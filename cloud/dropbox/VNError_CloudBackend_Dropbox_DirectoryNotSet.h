#pragma once
// A Dropbox task's options name no data directory.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(CloudBackend_Dropbox_DirectoryNotSet)
