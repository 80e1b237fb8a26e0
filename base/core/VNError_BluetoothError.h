#pragma once
// A value from a Bluetooth measuring tool that cannot be written into the
// document; the code says why.

#include <cstdint>
#include <string>

#include "base/core/VNError.h"

class VNError_BluetoothError : public VNError {
 public:
  // The reasons; any other code is a generic failure.
  enum Code : int32_t {
    NoActiveElement = 1,        // no element is active
    ElementHasNoDimension = 2,  // the active element takes no measured value
    DimensionIsReadOnly = 3,    // its value is measured through a reference
    WrongDimensionUnit = 4,     // the value is of another unit class
    ElementIsLocked = 5,        // the element's value is locked
  };

  explicit VNError_BluetoothError(int32_t code) : code_(code) {}
  int32_t get_code() const { return code_; }
  // "error:BluetoothError:" with the reason's name, "generic" for other codes.
  std::string get_message() const override;
  // The message identifier of the code.
  static std::string message_id(int32_t code);

 private:
  int32_t code_;
};
