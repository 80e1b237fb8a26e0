#pragma once
// The PNG data is damaged: libpng stopped with an error.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(ImageReader_CorruptedImage)
