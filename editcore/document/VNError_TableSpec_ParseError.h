#pragma once
// A table specification of a template whose JSON cannot be read.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_TableSpec_ParseError : public VNError {
 public:
  // detail: what was wrong, shown in the message.
  explicit VNError_TableSpec_ParseError(std::string detail) : detail_(std::move(detail)) {}
  // The text of "error:TableSpec_ParseError" with the detail.
  std::string get_message() const override;
  // The "-short" text with the detail when the pool has one, else the message.
  std::string get_short_message() const override;
  // What was wrong.
  const std::string& get_detail() const { return detail_; }

 private:
  std::string detail_;
};
