#include "base/core/VNError_OutOfMemory.h"

std::string VNError_OutOfMemory::get_message() const {
  if (!size_known_) return translate_text("error:OutOfMemory:no_size");
  if (bytes_ > 1000000)
    return translate_with_number("error:OutOfMemory:with_mb_size", (bytes_ + 500000) / 1000000);
  return translate_with_number("error:OutOfMemory:with_bytes_size", bytes_);
}
