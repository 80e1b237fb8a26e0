#include "media/camera/VNError_UnknownCameraBackend.h"

VN_DEFINE_SIMPLE_ERROR(UnknownCameraBackend)
