#pragma once
// The HTTP library gave no transfer handle; no request can be made.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(libCurl_InitFailed)
