#pragma once
// A live image was asked for while the preferences name no usable camera.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(NoCameraConfigured)
