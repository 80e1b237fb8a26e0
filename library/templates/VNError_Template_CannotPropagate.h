#pragma once
// A changed template that could not be carried into every entry of a folder;
// each busy entry and each failed write is one cause.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_Template_CannotPropagate : public VNError {
 public:
  // name: the template's name, shown in the message.
  explicit VNError_Template_CannotPropagate(std::string name) : name_(std::move(name)) {}
  // The text of "error:Template_CannotPropagate" with the template's name.
  std::string get_message() const override;
  // The "-short" text when the pool has one, else the message.
  std::string get_short_message() const override;
  // The template's name.
  const std::string& get_template_name() const { return name_; }

 private:
  std::string name_;
};
