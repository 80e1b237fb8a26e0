#pragma once
// libjpeg stopped with a fatal error; holds the library's message.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_LibJPEG_Error : public VNError {
 public:
  explicit VNError_LibJPEG_Error(std::string message) : message_(std::move(message)) {}
  // "LibJPEG error: "<message>"." in the current language.
  std::string get_message() const override;
  // The "-short" text when the pool has one, else get_message().
  std::string get_short_message() const override;
  // libjpeg's own message text.
  const std::string& get_library_message() const { return message_; }

 private:
  std::string message_;
};
