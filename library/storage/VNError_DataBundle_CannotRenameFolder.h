#pragma once
// A data bundle folder could not be renamed.

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_DataBundle_CannotRenameFolder : public VNError {
 public:
  // name: the new folder name, shown in the message.
  explicit VNError_DataBundle_CannotRenameFolder(std::string name) : name_(std::move(name)) {}

  // The translated text with the name in place of its first "{}".
  std::string get_message() const override;
  // The "-short" text when the catalogue has one, else the message.
  std::string get_short_message() const override;
  // The new folder name.
  const std::string& get_name() const { return name_; }

  // A new error for name whose only cause is cause (none when cause is empty).
  static VNErrorPtr with_cause(std::string name, const VNErrorPtr& cause);

 private:
  std::string name_;
};
