#pragma once
// An image whose header claims more pixels than the decoder reads; the
// argument is the image file's path.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_ImageReader_ImageTooLarge : public VNError {
 public:
  explicit VNError_ImageReader_ImageTooLarge(std::string path) : path_(std::move(path)) {}
  std::string get_message() const override;
  const std::string& get_path() const { return path_; }

 private:
  std::string path_;
};
