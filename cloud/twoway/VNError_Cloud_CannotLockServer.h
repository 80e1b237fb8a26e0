#pragma once
// The own server lock file could not be written, uploaded or checked; the
// failure is the cause.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Cloud_CannotLockServer)
