#pragma once
// A detail image could not be added to a text box.

#include <memory>
#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_GText_CannotAddDetailImage : public VNError {
 public:
  // path: put into the texts in place of their first "{}".
  explicit VNError_GText_CannotAddDetailImage(std::string path) : path_(std::move(path)) {}

  // The translated text with the path in place of its first "{}".
  std::string get_message() const override;
  // The "-short" text when the catalogue has one, else the message.
  std::string get_short_message() const override;
  const std::string& get_path() const { return path_; }

  // Makes cause the error's only cause and returns the error.
  static std::shared_ptr<VNError_GText_CannotAddDetailImage> with_cause(std::shared_ptr<VNError_GText_CannotAddDetailImage> error, const VNErrorPtr& cause);

 private:
  std::string path_;
};
