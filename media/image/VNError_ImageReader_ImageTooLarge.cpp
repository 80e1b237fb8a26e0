/*
 * Builds the text on each call from a translation key and the stored path.
 */
#include "media/image/VNError_ImageReader_ImageTooLarge.h"

std::string VNError_ImageReader_ImageTooLarge::get_message() const {
  return translate_with_arg("error:ImageReader_ImageTooLarge", path_);
}
