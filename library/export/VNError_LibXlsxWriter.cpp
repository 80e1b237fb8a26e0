#include "library/export/VNError_LibXlsxWriter.h"

std::string VNError_LibXlsxWriter::get_message() const {
  return translate_with_arg("error:LibXlsxWriter", detail_);
}
