#pragma once
// A font that FreeType cannot open or size.

#include <string>
#include <utility>

#include "base/core/VNError.h"

class VNError_Freetype_CannotLoadFont : public VNError {
 public:
  // detail: FreeType's text for its error code.
  explicit VNError_Freetype_CannotLoadFont(std::string detail) : detail_(std::move(detail)) {}
  // The text of "error:Freetype_CannotLoadFont" with the detail.
  std::string get_message() const override;
  // The "-short" text with the detail when the pool has one, else the message.
  std::string get_short_message() const override;
  // FreeType's error text.
  const std::string& get_detail() const { return detail_; }

 private:
  std::string detail_;
};
