#pragma once
// An image file could not be read as a texture; the load's error is its
// nested error.

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_CannotReadTexture : public VNError {
 public:
  // path: the image file, shown in the message.
  explicit VNError_CannotReadTexture(std::string path) : path_(std::move(path)) {}

  // The translated text with the path in place of its first "{}".
  std::string get_message() const override;
  // The "-short" text when the catalogue has one, else the message.
  std::string get_short_message() const override;
  // The image file's path.
  const std::string& get_path() const { return path_; }

  // Makes cause the error's only cause and returns the error.
  static std::shared_ptr<VNError_CannotReadTexture> with_cause(std::shared_ptr<VNError_CannotReadTexture> error,
                                                               const VNErrorPtr& cause);

 private:
  std::string path_;
};
