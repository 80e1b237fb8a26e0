#pragma once
// A data bundle folder could not be removed from disk.

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_DataBundle_CannotDelete : public VNError {
 public:
  // title: the bundle's title, shown in the message.
  explicit VNError_DataBundle_CannotDelete(std::string title) : title_(std::move(title)) {}

  // The translated text with the title in place of its first "{}".
  std::string get_message() const override;
  // The "-short" text when the catalogue has one, else the message.
  std::string get_short_message() const override;
  // The bundle's title.
  const std::string& get_title() const { return title_; }

  // A new error for title whose only cause is cause (none when cause is empty).
  static VNErrorPtr with_cause(std::string title, const VNErrorPtr& cause);

 private:
  std::string title_;
};
