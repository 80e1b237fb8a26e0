#pragma once
// Sync engine: the server directory cache could not be downloaded, read or loaded; the cause says why.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Cloud_CannotLoadServerCache)
