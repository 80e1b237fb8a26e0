#pragma once
// The data is no image format that a reader exists for.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(ImageReader_UnsupportedFormat)

// A new error of this class whose only cause is cause (none when empty).
VNErrorPtr unsupported_format_error(const VNErrorPtr& cause = nullptr);
