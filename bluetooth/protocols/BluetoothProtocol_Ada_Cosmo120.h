#pragma once
// The Ada Instruments Cosmo laser meters and the tools that speak their
// text protocol over Bluetooth LE: each notification is one text, "D" and a
// distance with its unit, or "A" and an inclination in degrees or percent.

#include "bluetooth/protocol/BluetoothProtocol_LE_Notifying.h"

class BluetoothProtocol_Ada_Cosmo120 : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_Ada_Cosmo120> {
 public:
  // The characteristic that notifies the texts.
  static const char* const characteristic_uuid;
  // Its service.
  static const char* const service_uuid;

  bool provides_dimension_format() const override { return true; }
  // Decodes one text of the characteristic; other characteristics are ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;

 private:
  void read_distance(const std::string& text);
  void read_inclination(const std::string& text);
};
