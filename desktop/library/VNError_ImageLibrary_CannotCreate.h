#pragma once
// The image library's root directory could not be created; the cause says why.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_ImageLibrary_CannotCreate : public VNError {
 public:
  explicit VNError_ImageLibrary_CannotCreate(std::string path) : path_(std::move(path)) {}
  std::string get_message() const override;
  std::string get_short_message() const override;
  // Replaces error's causes by cause alone and returns error.
  static std::shared_ptr<VNError_ImageLibrary_CannotCreate> with_cause(
      std::shared_ptr<VNError_ImageLibrary_CannotCreate> error, VNErrorPtr cause);
  // The directory that could not be created (UTF-8).
  const std::string& get_path() const { return path_; }

 private:
  std::string path_;
};
