#pragma once
// A server answered with a status outside 200 to 299.
#include <cstdint>
#include <string>

#include "base/core/VNError.h"

class VNError_HTTP_Error : public VNError {
 public:
  explicit VNError_HTTP_Error(int32_t code) : code_(code) {}
  // "error:HTTP-error-NNN" for 400, 401, 403 to 410 and 500 to 504;
  // otherwise the untranslated "HTTP error: " and the status.
  std::string get_message() const override;
  // The HTTP status; 0 when none was received.
  int32_t get_code() const { return code_; }

 private:
  int32_t code_;
};
