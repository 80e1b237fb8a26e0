#pragma once
// The Einhell TE-LD 60 laser distance meter over Bluetooth LE: notified
// texts carry a length or area with the unit the tool shows, or the tool's
// error number; the trigger is a text written to a second characteristic.

#include "bluetooth/protocol/BluetoothProtocol_LE.h"
#include "bluetooth/protocol/GattCharacteristicLists.h"

class BluetoothProtocol_Einhell_TE_LD_60 : public BluetoothProtocol_LE {
 public:
  // The characteristic the trigger text is written to.
  static const char* const command_characteristic_uuid;
  // The characteristic that notifies the tool's texts.
  static const char* const data_characteristic_uuid;
  // Their service.
  static const char* const service_uuid;
  // Where a measuring text's log lines go.
  static const char* const log_tag;

  // The model's characteristics: the command one, then the data one.
  static GattCharacteristicLists get_gatt_characteristics();

  bool provides_dimension_format() const override { return true; }
  // True for trigger_measurement only.
  bool supports_remote_command(BluetoothRemoteCommand command) const override;
  // trigger_measurement writes "$mea"; the write's outcome is not looked at.
  bool send_remote_command(BluetoothRemoteCommand command) override;
  // Notifications of the data characteristic on, then done whatever the error.
  void init(BluetoothBackend_LE* backend, std::function<void()> done) override;
  // Decodes one text of the data characteristic; other characteristics are ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;
};
