#include "cloud/storage/VNError_Cloud_GetUserInfo.h"

VN_DEFINE_SIMPLE_ERROR(Cloud_GetUserInfo)
