#include "library/storage/VNIErrors.h"

std::string VNError_CannotLoadVNIFile::get_message() const {
  return translate_with_arg("error:CannotLoadVNIFile", path_);
}

std::string VNError_CannotLoadVNIFile::get_short_message() const {
  if (has_short_text("error:CannotLoadVNIFile-short")) return translate_with_arg("error:CannotLoadVNIFile-short", path_);
  return get_message();
}

VNErrorPtr VNError_CannotLoadVNIFile::with_cause(std::shared_ptr<VNError_CannotLoadVNIFile> error,
                                                 const VNErrorPtr& cause) {
  error->set_cause(cause);
  return error;
}

std::string VNError_CannotCreateVNIFile::get_message() const {
  return translate_with_arg("error:CannotCreateVNIFile", title_);
}

std::string VNError_CannotCreateVNIFile::get_short_message() const {
  if (has_short_text("error:CannotCreateVNIFile-short"))
    return translate_with_arg("error:CannotCreateVNIFile-short", title_);
  return get_message();
}

VNErrorPtr VNError_CannotCreateVNIFile::with_cause(std::shared_ptr<VNError_CannotCreateVNIFile> error,
                                                   const VNErrorPtr& cause) {
  error->set_cause(cause);
  return error;
}

VN_DEFINE_SIMPLE_ERROR(NoVNMFileInVNI)
