/*
 * Defines a simple error by macro, plus a factory that attaches a cause only when given one.
 */
#include "media/image/VNError_ImageReader_CannotReadImage.h"

VN_DEFINE_SIMPLE_ERROR(ImageReader_CannotReadImage)

VNErrorPtr cannot_read_image_error(const VNErrorPtr& cause) {
  auto error = std::make_shared<VNError_ImageReader_CannotReadImage>();
  if (cause) error->set_cause(cause);
  return error;
}
