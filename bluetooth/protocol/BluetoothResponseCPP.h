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
    flag_supplementary = 1,  // one of several values of one measurement; a unit mismatch is dropped silently
    flag_from_history = 2,   // replayed from the toolbar's history: no confirmation sound, not added again
    flag_not_held = 4,       // the tool was not held still while measuring
  };
  // Values of origin_position: the point the tool measured from.
  enum OriginPosition : int32_t {
    origin_not_reported = 0,
    origin_front = 1,
    origin_back = 2,
    origin_back_extension = 3,
    origin_mount = 4,
  };

  // The tool's failure; empty when it delivered a value.
  VNErrorPtr error;
  // The tool's own error number with an error response; 0 otherwise.
  int32_t device_error_code = 0;
  // Flags bits.
  uint32_t flags = 0;
  // The measured value; empty with an error.
  std::shared_ptr<Dimension> value;
  // A further value of the same delivery; read by nobody yet.
  std::shared_ptr<Dimension> second_value;
  // One of OriginPosition.
  int32_t origin_position = origin_not_reported;
};
