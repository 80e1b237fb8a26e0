#pragma once
// Failures of single-image documents (".vni" ZIP archives).

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

// A document could not be read; the argument is its path.
class VNError_CannotLoadVNIFile : public VNError {
 public:
  explicit VNError_CannotLoadVNIFile(std::string path) : path_(std::move(path)) {}
  std::string get_message() const override;
  std::string get_short_message() const override;
  const std::string& get_path() const { return path_; }
  // error with cause as its only cause.
  static VNErrorPtr with_cause(std::shared_ptr<VNError_CannotLoadVNIFile> error, const VNErrorPtr& cause);

 private:
  std::string path_;
};

// A document could not be made; the argument is the bundle's title.
class VNError_CannotCreateVNIFile : public VNError {
 public:
  explicit VNError_CannotCreateVNIFile(std::string title) : title_(std::move(title)) {}
  std::string get_message() const override;
  std::string get_short_message() const override;
  const std::string& get_title() const { return title_; }
  // error with cause as its only cause.
  static VNErrorPtr with_cause(std::shared_ptr<VNError_CannotCreateVNIFile> error, const VNErrorPtr& cause);

 private:
  std::string title_;
};

// An archive without an annotation entry.
VN_DECLARE_SIMPLE_ERROR(NoVNMFileInVNI)
