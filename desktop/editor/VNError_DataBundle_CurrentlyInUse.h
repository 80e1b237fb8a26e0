#pragma once
// An image could not be opened for editing: another editor or a library
// operation holds it.

#include <string>

#include "base/core/VNError.h"

class VNError_DataBundle_CurrentlyInUse : public VNError {
 public:
  // The translated text.
  std::string get_message() const override;
  // The "-short" text when the catalogue has one, else the message.
  std::string get_short_message() const override;
};
