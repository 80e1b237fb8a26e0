#include "cloud/sync/VNError_Cloud_ServerBlocked.h"

VN_DEFINE_SIMPLE_ERROR(Cloud_ServerBlocked)
