#pragma once
// The canvas's OpenGL is older than 2.0; carries the version found ("1.4").

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_OpenGLVersionTooLow : public VNError {
 public:
  explicit VNError_OpenGLVersionTooLow(std::string version) : version_(std::move(version)) {}
  const std::string& get_version() const { return version_; }
  // "error:OpenGLVersionTooLow" naming the version.
  std::string get_message() const override;
  // Its "-short" form when the translations have one, else the message.
  std::string get_short_message() const override;

 private:
  std::string version_;
};
