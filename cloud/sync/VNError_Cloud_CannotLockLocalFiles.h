#pragma once
// A sync run, two-way or image upload, could not lock the library for itself.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Cloud_CannotLockLocalFiles)
