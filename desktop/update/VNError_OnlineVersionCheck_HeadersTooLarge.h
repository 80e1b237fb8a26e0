#pragma once
// The version service's reply headers ran past their bound; the check was
// stopped there, with the rest unread.

#include <cstdint>

#include "base/core/VNError.h"

class VNError_OnlineVersionCheck_HeadersTooLarge : public VNError {
 public:
  explicit VNError_OnlineVersionCheck_HeadersTooLarge(int64_t limit_bytes) : limit_bytes(limit_bytes) {}
  // "error:OnlineVersionCheck_HeadersTooLarge" with the bound in kilobytes.
  std::string get_message() const override;

  int64_t limit_bytes;  // the bound the headers passed, in bytes
};
