#include "base/core/VNError_CommaSeparatedList_EmptyString.h"

VN_DEFINE_SIMPLE_ERROR(CommaSeparatedList_EmptyString)
