#pragma once
// A sync state could not be reset: saving the emptied state failed; the cause says why.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Cloud_CannotResetSyncState)
