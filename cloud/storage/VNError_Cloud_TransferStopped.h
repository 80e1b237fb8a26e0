#pragma once
// A transfer ended because a stop was asked for (RemoteStorage::request_abort).
#include "base/core/VNError.h"

VN_DECLARE_SIMPLE_ERROR(Cloud_TransferStopped)
