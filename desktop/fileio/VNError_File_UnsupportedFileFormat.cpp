#include "desktop/fileio/VNError_File_UnsupportedFileFormat.h"

std::string VNError_File_UnsupportedFileFormat::get_message() const {
  return translate_with_arg("error:File_UnsupportedFileFormat", file_name_);
}

std::string VNError_File_UnsupportedFileFormat::get_short_message() const {
  if (!has_short_text("error:File_UnsupportedFileFormat-short")) return get_message();
  return translate_with_arg("error:File_UnsupportedFileFormat-short", file_name_);
}
