#pragma once
// No back end could be made for the configured tool: its model has no
// catalogue entry or no transport.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(CouldNotCreateBluetoothDevice)
