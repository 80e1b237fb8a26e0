#pragma once
// The Stanley TLM laser meters (and the DeWalt DW03050) over Bluetooth LE,
// one bracketed reading per notification: the TLM99s with hexadecimal
// digits, the TLM99si with decimal millimetres, the TLM165si with a type
// tag and a decimal number.

#include "bluetooth/protocol/BluetoothProtocol_LE_Notifying.h"
#include "bluetooth/protocol/GattCharacteristicLists.h"

class BluetoothProtocol_Stanley_TLM99s : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_Stanley_TLM99s> {
 public:
  // The characteristic that notifies the frames.
  static const char* const characteristic_uuid;
  // Its service.
  static const char* const service_uuid;

  bool provides_dimension_format() const override { return false; }
  // Decodes a 16-byte "[...]" frame of the characteristic; anything else is ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;
};

class BluetoothProtocol_Stanley_TLM99si : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_Stanley_TLM99si> {
 public:
  // The characteristic that notifies the frames.
  static const char* const characteristic_uuid;
  // The model does not name the service: empty.
  static const char* const service_uuid;
  // The most digits a distance may have.
  static constexpr size_t max_digits = 9;

  bool provides_dimension_format() const override { return false; }
  // Decodes a "<millimetres>" frame of the characteristic; anything else is ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;
};

class BluetoothProtocol_Stanley_TLM165si : public BluetoothProtocol_LE {
 public:
  // The characteristic that notifies the readings.
  static const char* const characteristic_uuid;
  // The second characteristic, switched on too; its notifications are ignored.
  static const char* const second_characteristic_uuid;
  // Their service.
  static const char* const service_uuid;

  // The model's characteristics: the reading one, then the second one.
  static GattCharacteristicLists get_gatt_characteristics();

  bool provides_dimension_format() const override { return false; }
  // Notifications of both characteristics on, one after the other, then
  // done whatever the errors.
  void init(BluetoothBackend_LE* backend, std::function<void()> done) override;
  // Decodes a "<TTnumber>" frame of the reading characteristic; anything else is ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;
};
