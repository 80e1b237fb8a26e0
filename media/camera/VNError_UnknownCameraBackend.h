#pragma once
// A camera names a back end that no registered back end serves.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(UnknownCameraBackend)
