#include "cloud/sync/VNError_Cloud_CannotResetSyncState.h"

VN_DEFINE_SIMPLE_ERROR(Cloud_CannotResetSyncState)
