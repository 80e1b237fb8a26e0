#pragma once
// A library entry that could not be moved to another folder.

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_Entity_CannotMove : public VNError {
 public:
  // title: the entry's title, shown in the message.
  explicit VNError_Entity_CannotMove(std::string title) : title_(std::move(title)) {}
  // The text of "error:Entity_CannotMove" with the title.
  std::string get_message() const override;
  // The "-short" text with the title when the pool has one, else the message.
  std::string get_short_message() const override;
  // The entry's title.
  const std::string& get_title() const { return title_; }

  // error with cause as its only cause.
  static VNErrorPtr with_cause(std::shared_ptr<VNError_Entity_CannotMove> error, const VNErrorPtr& cause);

 private:
  std::string title_;
};
