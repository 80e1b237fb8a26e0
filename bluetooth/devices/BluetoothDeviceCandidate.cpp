#include "bluetooth/devices/BluetoothDeviceCandidate.h"

bool BluetoothDeviceCandidate::is_acceptable() const {
  if (kind == BluetoothDeviceInfo::Kind::LowEnergy) return characteristics_match >= 0 && name_score >= 0;
  return name_score > 0;
}

bool BluetoothDeviceCandidate::is_good() const {
  if (!is_acceptable()) return false;
  return kind != BluetoothDeviceInfo::Kind::LowEnergy || characteristics_match != 0 || name_score != 0;
}
