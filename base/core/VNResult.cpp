#include "base/core/VNResult.h"

#include "base/core/VNError_InternalError.h"

VNErrorPtr vn_result_missing_error() {
  static const VNErrorPtr error = std::make_shared<VNError_InternalError>("a failed result without its error");
  return error;
}
