#include "library/export/VNError_UnknownImageExportFormat.h"

std::string VNError_UnknownImageExportFormat::get_message() const {
  return translate_with_arg("error:UnknownImageExportFormat", format_);
}

std::string VNError_UnknownImageExportFormat::get_short_message() const {
  if (has_short_text("error:UnknownImageExportFormat-short"))
    return translate_with_arg("error:UnknownImageExportFormat-short", format_);
  return get_message();
}
