#pragma once
// The clipboard's stored values name a private copy that cannot be read.

#include <string>

#include "base/core/VNError.h"

class VNError_Clipboard_CannotReadContent : public VNError {
 public:
  explicit VNError_Clipboard_CannotReadContent(std::string path);
  // "error:Clipboard_CannotReadContent" with the copy's path.
  std::string get_message() const override;

  std::string path;  // the private copy's folder (UTF-8)
};
