#include "editcore/clipboard/VNError_Clipboard_CannotReadContent.h"

#include <utility>

VNError_Clipboard_CannotReadContent::VNError_Clipboard_CannotReadContent(std::string p) : path(std::move(p)) {}

std::string VNError_Clipboard_CannotReadContent::get_message() const {
  return translate_with_arg("error:Clipboard_CannotReadContent", path);
}
