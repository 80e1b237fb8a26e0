#include "cloud/sync/VNError_Cloud_SyncError.h"

#include <memory>

VN_DEFINE_SIMPLE_ERROR(Cloud_SyncError)

VNErrorPtr make_sync_error(const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_Cloud_SyncError>();
  error->set_cause(cause);
  return error;
}
