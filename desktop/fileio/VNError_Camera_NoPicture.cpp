#include "desktop/fileio/VNError_Camera_NoPicture.h"

VN_DEFINE_SIMPLE_ERROR(Camera_NoPicture)
