/*
 * Pairs the macro-defined error with a factory that leaves the cause unset when it is null.
 */
#include "media/image/VNError_ImageReader_UnsupportedFormat.h"

VN_DEFINE_SIMPLE_ERROR(ImageReader_UnsupportedFormat)

VNErrorPtr unsupported_format_error(const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_ImageReader_UnsupportedFormat>();
  if (cause) error->set_cause(cause);
  return error;
}
