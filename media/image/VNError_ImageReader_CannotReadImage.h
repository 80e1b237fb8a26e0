#pragma once
// An image could not be read; its one cause says why.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(ImageReader_CannotReadImage)

// A new error of this class whose only cause is cause (none when empty).
VNErrorPtr cannot_read_image_error(const VNErrorPtr& cause = nullptr);
