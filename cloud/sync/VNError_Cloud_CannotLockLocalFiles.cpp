#include "cloud/sync/VNError_Cloud_CannotLockLocalFiles.h"

VN_DEFINE_SIMPLE_ERROR(Cloud_CannotLockLocalFiles)
