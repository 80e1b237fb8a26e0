#include "cloud/twoway/VNError_Cloud_CannotLockServer.h"

VN_DEFINE_SIMPLE_ERROR(Cloud_CannotLockServer)
