#include "cloud/storage/VNError_Cloud_TransferStopped.h"

VN_DEFINE_SIMPLE_ERROR(Cloud_TransferStopped)
