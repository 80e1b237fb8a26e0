#pragma once
// The catalogue model of a Bluetooth measuring tool. 0 is no known model;
// 1 to 91 are the catalogued models, stored by the names of
// enum_names::bluetooth_device_id(). The catalogue of
// the Bluetooth layer names the models; the preferences only keep the number.

#include <cstdint>

enum class BluetoothDeviceID : int32_t {
  Unknown = 0,
};
