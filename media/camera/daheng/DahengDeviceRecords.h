#pragma once
// Reads the cameras out of the device records the library wrote: only whole
// records within the bytes it reports, at most count of them, each text up
// to its terminating zero or its 32 bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/camera/CameraId.h"

class DahengDeviceRecords {
 public:
  // The cameras of the records in buffer (written bytes of it, at most
  // count records), in their order: id the serial number, name
  // "vendor - model".
  static std::vector<CameraId> read(const uint8_t* buffer, size_t written, uint32_t count);
};
