#pragma once
// A failure of the GL: a context, a framebuffer or an error code left by a call.

#include <string>

#include "base/core/VNError.h"

class VNError_OpenGL : public VNError {
 public:
  explicit VNError_OpenGL(const std::string& detail) : detail_(detail) {}
  // "OpenGL error: \"{}\"." with the detail.
  std::string get_message() const override;
  // The "-short" text with the detail when the pool has one, else the message.
  std::string get_short_message() const override;
  // The detail text.
  const std::string& get_detail() const { return detail_; }

 private:
  std::string detail_;
};
