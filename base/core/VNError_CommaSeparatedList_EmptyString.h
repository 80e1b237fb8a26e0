#pragma once
// An empty item where a separated list allows none.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(CommaSeparatedList_EmptyString)
