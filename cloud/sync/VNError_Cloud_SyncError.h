#pragma once
// The error that ends a sync run, two-way or image upload. It has no text of
// its own: its one cause is the failure that stopped the run.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Cloud_SyncError)

// A new VNError_Cloud_SyncError whose only cause is cause.
VNErrorPtr make_sync_error(const VNErrorPtr& cause);
