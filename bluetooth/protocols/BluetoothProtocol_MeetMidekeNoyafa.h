#pragma once
// Three laser meters that notify one binary frame per distance, in whole or
// tenths of millimetres: the Meet (Optex BTL-40) with BCD digits, the
// Mideke (Popoman LMBT60) and the Noyafa NF-273 with 24-bit words.

#include "bluetooth/protocol/BluetoothProtocol_LE_Notifying.h"

class BluetoothProtocol_Meet : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_Meet> {
 public:
  // The characteristic that notifies the frames.
  static const char* const characteristic_uuid;
  // Its service.
  static const char* const service_uuid;

  bool provides_dimension_format() const override { return false; }
  // Decodes an 11-byte distance frame of the characteristic; anything else is ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;
};

class BluetoothProtocol_Mideke : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_Mideke> {
 public:
  // The characteristic that notifies the frames.
  static const char* const characteristic_uuid;
  // Its service.
  static const char* const service_uuid;

  bool provides_dimension_format() const override { return false; }
  // Decodes a 9-byte distance frame of the characteristic; anything else is ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;
};

class BluetoothProtocol_Noyafa_nf273 : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_Noyafa_nf273> {
 public:
  // The characteristic that notifies the frames.
  static const char* const characteristic_uuid;
  // Its service.
  static const char* const service_uuid;

  bool provides_dimension_format() const override { return false; }
  // Decodes a 13-byte frame with a good check byte, from any characteristic:
  // a distance, or the tool's generic error.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;
};
