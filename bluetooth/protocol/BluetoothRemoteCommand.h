#pragma once
// A function of a measuring tool that the system can start remotely. Values
// 1 to 20 are further functions that some models translate into frames of
// their own; only trigger_measurement is ever sent.

#include <cstdint>

enum BluetoothRemoteCommand : int32_t {
  trigger_measurement = 0,  // take one measurement
};
