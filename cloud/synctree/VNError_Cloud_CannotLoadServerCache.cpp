#include "cloud/synctree/VNError_Cloud_CannotLoadServerCache.h"

VN_DEFINE_SIMPLE_ERROR(Cloud_CannotLoadServerCache)
