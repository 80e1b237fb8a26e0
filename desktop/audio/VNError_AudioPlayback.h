#pragma once
// An audio note that cannot be played; carries the player's own reason.

#include <string>

#include "base/core/VNError.h"

class VNError_AudioPlayback : public VNError {
 public:
  explicit VNError_AudioPlayback(std::string reason) : reason_(std::move(reason)) {}
  // "error:AudioPlayback" with the reason in its "{}".
  std::string get_message() const override;

 private:
  std::string reason_;
};
