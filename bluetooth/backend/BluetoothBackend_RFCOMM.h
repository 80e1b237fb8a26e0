#pragma once
// The transport of classic Bluetooth tools: one serial byte stream. Received
// bytes go to the attached serial protocol, which it links back to itself.

#include <cstdint>

#include "bluetooth/backend/BluetoothBackend.h"

class BluetoothBackend_RFCOMM : public BluetoothBackend {
 public:
  ~BluetoothBackend_RFCOMM() override;
  // Writes length bytes to the stream; the count written (callers look at none).
  virtual int64_t write(const char* data, int length) = 0;
};
