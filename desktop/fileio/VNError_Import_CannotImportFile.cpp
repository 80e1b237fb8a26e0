#include "desktop/fileio/VNError_Import_CannotImportFile.h"

std::string VNError_Import_CannotImportFile::get_message() const {
  return translate_with_arg("error:Import_CannotImportFile", file_name_);
}
