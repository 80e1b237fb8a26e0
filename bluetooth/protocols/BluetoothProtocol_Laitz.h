#pragma once
// The Laitz family of laser meters over Bluetooth LE (Laserliner,
// Calculated Industries): notified ASCII frames of 18 bytes carry a length,
// area or angle with the tool's unit code; "E" frames carry its error number.

#include "bluetooth/protocol/BluetoothProtocol_LE.h"
#include "bluetooth/protocol/GattCharacteristicLists.h"
#include "library/prefs/BluetoothDeviceID.h"

class BluetoothProtocol_Laitz : public BluetoothProtocol_LE {
 public:
  // The model with a characteristic of its own (LaserRange-Master Gi7 Pro).
  static constexpr BluetoothDeviceID gi7_pro = BluetoothDeviceID(39);

  // device_id: the catalogue model; it only chooses the characteristic.
  explicit BluetoothProtocol_Laitz(BluetoothDeviceID device_id);

  // The characteristics of the model device_id.
  static GattCharacteristicLists get_gatt_characteristics(BluetoothDeviceID device_id);
  // The characteristic whose notifications this object reads.
  const char* get_characteristic_uuid() const;

  bool provides_dimension_format() const override { return true; }
  // Notifications on, then done whatever the error.
  void init(BluetoothBackend_LE* backend, std::function<void()> done) override;
  // Decodes one frame of the model's characteristic; other characteristics are ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;

 private:
  void read_measurement(const std::string& frame);

  const BluetoothDeviceID device_id;
};
