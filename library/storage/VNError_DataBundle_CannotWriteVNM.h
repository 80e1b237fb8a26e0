#pragma once
// The annotation file of a data bundle could not be written, or the bundle
// holds no annotation that may be written (none read, or its read failed).

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_DataBundle_CannotWriteVNM : public VNError {
 public:
  // path: the annotation file's path, shown in the message.
  explicit VNError_DataBundle_CannotWriteVNM(std::string path) : path_(std::move(path)) {}

  // The translated text with the path in place of its first "{}".
  std::string get_message() const override;
  // The "-short" text when the catalogue has one, else the message.
  std::string get_short_message() const override;
  // The annotation file's path.
  const std::string& get_path() const { return path_; }

  // A new error for path whose only cause is cause (none when cause is empty).
  static VNErrorPtr with_cause(std::string path, const VNErrorPtr& cause);

 private:
  std::string path_;
};
