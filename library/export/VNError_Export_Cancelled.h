#pragma once
// An export stopped because the user cancelled it; nothing was written. The
// desktop drops it quietly: the user asked for it.

#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Export_Cancelled)

// Whether error, or a cause in its chain of first causes, is a cancellation.
bool is_export_cancellation(const VNErrorPtr& error);
