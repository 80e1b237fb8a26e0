#pragma once
// Base of the cloud errors that carry one text (a path or a detail): the
// message fills it into the first "{}" of the message id's text; the short
// message does the same with the "-short" id when the pool has a text for it,
// and is the message otherwise.
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_CloudTextArgument : public VNError {
 public:
  std::string get_message() const override;
  std::string get_short_message() const override;
  // The text filled in.
  const std::string& get_argument() const { return argument_; }

 protected:
  VNError_CloudTextArgument(const char* message_id, std::string argument)
      : message_id_(message_id), argument_(std::move(argument)) {}

 private:
  const char* message_id_;
  std::string argument_;
};
