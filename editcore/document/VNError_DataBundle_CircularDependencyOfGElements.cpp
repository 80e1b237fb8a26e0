/*
 * Gives the error its message, looked up by a fixed key.
 */
#include "editcore/document/VNError_DataBundle_CircularDependencyOfGElements.h"

std::string VNError_DataBundle_CircularDependencyOfGElements::get_message() const {
  return translate_text("error:DataBundle_CircularDependencyOfGElements");
}
