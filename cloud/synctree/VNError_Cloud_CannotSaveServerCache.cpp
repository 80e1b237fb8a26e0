#include "cloud/synctree/VNError_Cloud_CannotSaveServerCache.h"

VN_DEFINE_SIMPLE_ERROR(Cloud_CannotSaveServerCache)
