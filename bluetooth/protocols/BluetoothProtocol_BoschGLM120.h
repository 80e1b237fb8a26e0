#pragma once
// The newer Bosch laser distance meters over Bluetooth LE: indications of
// one characteristic carry a 20-byte frame per measurement (lengths and
// areas), after one start frame has been written to it.

#include "bluetooth/protocol/BluetoothProtocol_LE.h"
#include "bluetooth/protocol/GattCharacteristicLists.h"

class BluetoothProtocol_BoschGLM120 : public BluetoothProtocol_LE {
 public:
  // The characteristic that indicates frames and takes the start frame.
  static const char* const characteristic_uuid;
  // Its service.
  static const char* const service_uuid;

  // The model's characteristics.
  static GattCharacteristicLists get_gatt_characteristics();

  bool provides_dimension_format() const override { return false; }
  // Indications on, then the start frame, then done, whatever the errors.
  void init(BluetoothBackend_LE* backend, std::function<void()> done) override;
  // Decodes one measurement frame; the UUID is not looked at.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;
};
