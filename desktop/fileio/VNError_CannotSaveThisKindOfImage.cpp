#include "desktop/fileio/VNError_CannotSaveThisKindOfImage.h"

std::string VNError_CannotSaveThisKindOfImage::get_message() const {
  return translate_text("error:CannotSaveThisKindOfImage");
}
