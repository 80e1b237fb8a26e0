#pragma once
// Sync engine: a server directory cache text is damaged or not a valid cache.
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Cloud_CannotParseServerCache)
