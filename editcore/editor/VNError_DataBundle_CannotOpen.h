#pragma once
// A data bundle (an image with its annotation) could not be opened.

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_DataBundle_CannotOpen : public VNError {
 public:
  // path: the bundle's folder path, shown in the message.
  explicit VNError_DataBundle_CannotOpen(std::string path) : path_(std::move(path)) {}

  // The translated text with the path in place of its first "{}".
  std::string get_message() const override;
  // The "-short" text when the catalogue has one, else the message.
  std::string get_short_message() const override;
  // The bundle's folder path.
  const std::string& get_path() const { return path_; }

  // Makes cause the error's only cause and returns the error.
  static std::shared_ptr<VNError_DataBundle_CannotOpen> with_cause(std::shared_ptr<VNError_DataBundle_CannotOpen> error,
                                                                   const VNErrorPtr& cause);

 private:
  std::string path_;
};
