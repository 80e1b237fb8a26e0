#pragma once
// Sync engine: the server modification time file could not be written locally or uploaded; the cause says why.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Cloud_CannotSaveServerSyncTime)
