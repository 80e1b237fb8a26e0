#pragma once
// The version document parsed but its update information had problems.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(OnlineVersionCheck_RetrievalError)
