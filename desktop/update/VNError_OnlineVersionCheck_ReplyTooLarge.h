#pragma once
// The version service's reply ran past the bound of a version document; it
// was cut off there, unread.

#include <cstdint>

#include "base/core/VNError.h"

class VNError_OnlineVersionCheck_ReplyTooLarge : public VNError {
 public:
  explicit VNError_OnlineVersionCheck_ReplyTooLarge(int64_t limit_bytes) : limit_bytes(limit_bytes) {}
  // "error:OnlineVersionCheck_ReplyTooLarge" with the bound in kilobytes.
  std::string get_message() const override;

  int64_t limit_bytes;  // the bound the reply passed, in bytes
};
