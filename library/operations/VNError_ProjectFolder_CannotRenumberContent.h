#pragma once
// The content of a folder could not be renumbered, or its numbers not removed.

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_ProjectFolder_CannotRenumberContent : public VNError {
 public:
  // title: the folder's title, shown in the message.
  explicit VNError_ProjectFolder_CannotRenumberContent(std::string title) : title_(std::move(title)) {}
  // The text of "error:ProjectFolder_CannotRenumberContent" with the title.
  std::string get_message() const override;
  // The "-short" text with the title when the pool has one, else the message.
  std::string get_short_message() const override;
  const std::string& get_title() const { return title_; }

  // A new error for title with cause as its only cause.
  static VNErrorPtr with_cause(std::string title, const VNErrorPtr& cause);

 private:
  std::string title_;
};
