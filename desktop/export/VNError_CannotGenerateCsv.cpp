#include "desktop/export/VNError_CannotGenerateCsv.h"

std::string VNError_CannotGenerateCsv::get_message() const { return translate_text("error:CannotGenerateCsv"); }

std::shared_ptr<VNError_CannotGenerateCsv> VNError_CannotGenerateCsv::with_cause(
    std::shared_ptr<VNError_CannotGenerateCsv> error, const VNErrorPtr& cause) {
  error->set_cause(cause);
  return error;
}
