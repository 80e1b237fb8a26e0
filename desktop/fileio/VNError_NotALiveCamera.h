#pragma once
// A captured copy was asked of an image whose background is neither a live
// camera nor a photo.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(NotALiveCamera)
