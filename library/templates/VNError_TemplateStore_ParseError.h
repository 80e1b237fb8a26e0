#pragma once
// Templates of "templates.cfg" that could not be read; each one's error is a cause, in item order.

#include <string>

#include "base/core/VNError.h"

class VNError_TemplateStore_ParseError : public VNError {
 public:
  // The text of "error:TemplateStore_ParseError".
  std::string get_message() const override;
  // The same text.
  std::string get_short_message() const override { return get_message(); }
};
