/*
 * Gives the error's fixed text, which takes no argument.
 */
#include "library/storage/VNError_DataBundle_MultipleVNMFiles.h"

std::string VNError_DataBundle_MultipleVNMFiles::get_message() const {
  return translate_text("error:DataBundle_MultipleVNMFiles");
}
