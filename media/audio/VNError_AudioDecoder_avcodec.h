#pragma once
// An audio note that could not be read or decoded; carries the reason.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_AudioDecoder_avcodec : public VNError {
 public:
  explicit VNError_AudioDecoder_avcodec(std::string detail) : detail_(std::move(detail)) {}
  // "error:AudioDecoder_avcodec" with the detail in its "{}".
  std::string get_message() const override;
  // "error:AudioDecoder_avcodec-short" when translated, else the message.
  std::string get_short_message() const override;
  // The reason as given.
  const std::string& detail() const { return detail_; }

 private:
  std::string detail_;
};
