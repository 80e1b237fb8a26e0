#pragma once
// The signed-in user's information could not be fetched; the failed
// request's error may be its cause.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Cloud_GetUserInfo)
