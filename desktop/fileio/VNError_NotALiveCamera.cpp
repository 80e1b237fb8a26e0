#include "desktop/fileio/VNError_NotALiveCamera.h"

VN_DEFINE_SIMPLE_ERROR(NotALiveCamera)
