#pragma once
// No file name inside the target folder can be made from an entry's title; holds the title.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_Export_InvalidFileName : public VNError {
 public:
  explicit VNError_Export_InvalidFileName(std::string title) : title_(std::move(title)) {}
  std::string get_message() const override;
  // The entry's title (UTF-8).
  const std::string& get_title() const { return title_; }

 private:
  std::string title_;
};
