#pragma once
// The PNG reader could not be set up or its file not opened.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(ImageReader_ReaderError)
