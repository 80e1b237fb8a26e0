#pragma once
// libxlsxwriter refused a step of a workbook.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_LibXlsxWriter : public VNError {
 public:
  // detail: libxlsxwriter's own text (lxw_strerror), or what could not be made.
  explicit VNError_LibXlsxWriter(std::string detail) : detail_(std::move(detail)) {}

  // The text of "error:LibXlsxWriter" with the detail.
  std::string get_message() const override;
  // The detail text.
  const std::string& get_detail() const { return detail_; }

 private:
  std::string detail_;
};
