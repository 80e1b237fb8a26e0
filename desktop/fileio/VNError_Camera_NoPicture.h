#pragma once
// A still was asked of a camera that has no picture yet (no frame delivered).

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Camera_NoPicture)
