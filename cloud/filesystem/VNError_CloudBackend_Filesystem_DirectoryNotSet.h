#pragma once
// A local-folder storage was used before its directory was set.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(CloudBackend_Filesystem_DirectoryNotSet)
