#pragma once
// One catalogue row scored against one scanned device.

#include <cstdint>

#include "bluetooth/devices/BluetoothDeviceInfo.h"
#include "library/prefs/BluetoothDeviceID.h"

struct BluetoothDeviceCandidate {
  BluetoothDeviceID id{};  // the row's id
  BluetoothDeviceInfo::Kind kind{};  // the row's transport
  // 1: the device has all of the row's characteristics (always for a classic
  // row); -1: one is missing; 0: no deep scan has listed them yet.
  int32_t characteristics_match = 0;
  // The row's name score of the advertised name; 0 without a name, -1 when
  // the name does not fit.
  int32_t name_score = 0;

  // LE: characteristics and name not against the row; classic: the name fits.
  bool is_acceptable() const;
  // Acceptable, and for LE not both values 0.
  bool is_good() const;
};
