#pragma once
// An image export option set names a format the exporter cannot write.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_UnknownImageExportFormat : public VNError {
 public:
  // format: the rejected format text (a MIME type).
  explicit VNError_UnknownImageExportFormat(std::string format) : format_(std::move(format)) {}

  // The text of "error:UnknownImageExportFormat" with the format.
  std::string get_message() const override;
  // The "-short" text with the format when the catalogue has one, else the message.
  std::string get_short_message() const override;
  // The rejected format text.
  const std::string& get_format() const { return format_; }

 private:
  std::string format_;
};
