#pragma once
// The own server lock file was gone when the run came to refresh it: another
// client may have taken the server, so the run must stop writing to it.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Cloud_ServerLockLost)
