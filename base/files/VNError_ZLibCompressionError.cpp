#include "base/files/VNError_ZLibCompressionError.h"

std::string VNError_ZLibCompressionError::get_message() const {
  return translate_with_number("error:ZLibCompressionError", code);
}
