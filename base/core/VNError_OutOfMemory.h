#pragma once
// An allocation failed; the size is given when known.

#include <cstdint>
#include <string>

#include "base/core/VNError.h"

class VNError_OutOfMemory : public VNError {
 public:
  // bytes: the size whose allocation failed; size_known: whether bytes holds it.
  VNError_OutOfMemory(int64_t bytes, bool size_known) : bytes_(bytes), size_known_(size_known) {}
  std::string get_message() const override;
  // The size in bytes, meaningful only when is_size_known().
  int64_t get_bytes() const { return bytes_; }
  bool is_size_known() const { return size_known_; }

 private:
  int64_t bytes_;
  bool size_known_;
};
