#include "desktop/editor/VNError_NoCameraConfigured.h"

VN_DEFINE_SIMPLE_ERROR(NoCameraConfigured)
