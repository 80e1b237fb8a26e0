#pragma once
// An export was asked for a set that holds no image.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Export_NoImagesToWrite)
