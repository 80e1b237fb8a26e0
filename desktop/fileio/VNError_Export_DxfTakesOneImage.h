#pragma once
// A DXF export was asked for several entries at once; it draws one image.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Export_DxfTakesOneImage)
