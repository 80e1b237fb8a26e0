#pragma once
// A release of the version document names the channel "undefined".

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(UpdateInfo_UnknownUpdateChannel)
