/*
 * Supplies the fixed text of the auxiliary-file error and creates it with its cause.
 */
#include "editcore/editor/VNError_EditCore_CannotLoadAuxiliary_Data.h"

std::string VNError_EditCore_CannotLoadAuxiliary_Data::get_message() const {
  return translate_text("error:EditCore_CannotLoadAuxiliary_Data");
}

std::shared_ptr<VNError_EditCore_CannotLoadAuxiliary_Data> VNError_EditCore_CannotLoadAuxiliary_Data::with_cause(
    const VNErrorPtr& cause) {
  // The error carries no data of its own, so it is created here instead of being passed in.
  auto error = std::make_shared<VNError_EditCore_CannotLoadAuxiliary_Data>();
  error->set_cause(cause);
  return error;
}
