#include "cloud/twoway/VNError_Cloud_ServerLockLost.h"

VN_DEFINE_SIMPLE_ERROR(Cloud_ServerLockLost)
