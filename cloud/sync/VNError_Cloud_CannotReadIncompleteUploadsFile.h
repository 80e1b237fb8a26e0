#pragma once
// The list of unfinished uploads could not be read; the cause, when there is one, says why.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Cloud_CannotReadIncompleteUploadsFile)
