#pragma once
// A two-way run found the server locked by another client.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Cloud_ServerBlocked)
