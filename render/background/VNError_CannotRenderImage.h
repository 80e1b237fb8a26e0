#pragma once
// An image of the library could not be rendered; the cause tells which step failed.

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_CannotRenderImage : public VNError {
 public:
  // name: the image's title (or "no name"), shown in the message.
  explicit VNError_CannotRenderImage(std::string name) : name_(std::move(name)) {}

  // The translated text with the name in place of its first "{}".
  std::string get_message() const override;
  // The "-short" text when the catalogue has one, else the message.
  std::string get_short_message() const override;
  // The image's name as given.
  const std::string& get_name() const { return name_; }

  // A new error for name whose only cause is cause (none when cause is empty).
  static VNErrorPtr with_cause(std::string name, const VNErrorPtr& cause);

 private:
  std::string name_;
};
