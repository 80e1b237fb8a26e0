#pragma once
// No temporary directory could be made.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(CannotCreateTemporaryDirectory)
