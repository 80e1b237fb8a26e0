#pragma once
// A render too large for the GL: a side beyond the largest framebuffer, or
// more pixels than an export may allocate.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_OpenGL_CannotAllocateRenderingSurface : public VNError {
 public:
  // resolution: the refused output size as shown, e.g. "65000 x 65000".
  explicit VNError_OpenGL_CannotAllocateRenderingSurface(std::string resolution)
      : resolution_(std::move(resolution)) {}
  // The translated text with the resolution in place of its "{}".
  std::string get_message() const override;
  // The refused output size as given.
  const std::string& get_resolution() const { return resolution_; }

 private:
  std::string resolution_;
};
