#pragma once
// One answer of a Bluetooth measuring tool: a measured value, or the error
// that kept the tool from delivering one.

#include <cstdint>
#include <memory>

#include "base/core/VNError.h"

class Dimension;

struct BluetoothResponseCPP {
  // Bits of flags.
  enum Flags : uint32_t {
    Flag_IgnoreUnitMismatch = 1,  // a value of another unit class is dropped silently
    Flag_NoConfirmationSound = 2, // a written value plays no confirmation sound
  };

  // The tool's failure; empty when it delivered a value.
  VNErrorPtr error;
  // Flags bits.
  uint32_t flags = 0;
  // The measured value; empty with an error.
  std::shared_ptr<Dimension> value;
};
