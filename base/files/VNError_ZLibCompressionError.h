#pragma once
// A zlib call failed; carries zlib's return code.

#include <string>

#include "base/core/VNError.h"

class VNError_ZLibCompressionError : public VNError {
 public:
  explicit VNError_ZLibCompressionError(int code) : code(code) {}
  // "ZLib error code: '<code>'." in the current language.
  std::string get_message() const override;
  int code;  // zlib return code (Z_DATA_ERROR, Z_BUF_ERROR, ...)
};
