#pragma once
// Writing a ZIP archive failed; holds the archive library's message.

#include <string>

#include "base/core/VNError.h"

class VNError_ZipError : public VNError {
 public:
  explicit VNError_ZipError(const std::string& library_message) : library_message_(library_message) {}
  std::string get_message() const override;
  std::string get_short_message() const override;
  // The archive library's own text.
  const std::string& get_library_message() const { return library_message_; }

 private:
  std::string library_message_;
};
