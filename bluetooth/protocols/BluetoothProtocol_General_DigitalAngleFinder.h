#pragma once
// Digital angle finders over Bluetooth LE: each notification is six ASCII
// characters, a sign and the angle's five digits in hundredths of a degree.

#include "bluetooth/protocol/BluetoothProtocol_LE_Notifying.h"

class BluetoothProtocol_General_DigitalAngleFinder
    : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_General_DigitalAngleFinder> {
 public:
  // The characteristic that notifies the readings.
  static const char* const characteristic_uuid;
  // Its service.
  static const char* const service_uuid;

  bool provides_dimension_format() const override { return false; }
  // Decodes one 6-byte reading of the characteristic; anything else is ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;
};
