#pragma once
// The sync model's choices read from a fuzz input, one byte each, so that a
// changed byte changes one choice and a longer input makes more steps.
#include <cstddef>
#include <cstdint>

#include "cloud/e2e/StepSource.h"

class ByteSteps : public SyncScenarios::StepSource {
 public:
  // data: the input, which must outlive the source.
  ByteSteps(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // The next byte folded into lo..hi; lo once the input is used up.
  int number(int lo, int hi) override {
    return lo + static_cast<int>(next() % static_cast<unsigned>(hi - lo + 1));
  }
  // The next byte folded below count; 0 once the input is used up.
  size_t index(size_t count) override { return next() % count; }
  // True while bytes are left.
  bool more() const override { return at_ < size_; }

 private:
  unsigned next() { return at_ < size_ ? data_[at_++] : 0; }

  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};
