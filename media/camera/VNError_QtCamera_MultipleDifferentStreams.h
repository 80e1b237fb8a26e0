#pragma once
// A system camera was to start while another stream with other settings runs.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(QtCamera_MultipleDifferentStreams)
