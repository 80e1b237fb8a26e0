#pragma once
// A data bundle folder could not be loaded: no annotation file, or one that cannot be read.

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_DataBundle_CannotLoadDataBundle : public VNError {
 public:
  // path: the bundle folder's path, shown in the message.
  explicit VNError_DataBundle_CannotLoadDataBundle(std::string path) : path_(std::move(path)) {}

  // The translated text with the path in place of its first "{}".
  std::string get_message() const override;
  // The "-short" text when the catalogue has one, else the message.
  std::string get_short_message() const override;
  // The bundle folder's path.
  const std::string& get_path() const { return path_; }

  // A new error for path whose only cause is cause (none when cause is empty).
  static VNErrorPtr with_cause(std::string path, const VNErrorPtr& cause);

 private:
  std::string path_;
};
