#pragma once
// The Mileseey family of laser meters over Bluetooth LE (Mileseey, Condtrol,
// Uni-T, Sola and others): a notification is one reading, a text with its
// unit or a binary "ATD" reading; a trigger request asks for a measurement.

#include "bluetooth/protocol/BluetoothProtocol_LE_Notifying.h"
#include "library/prefs/BluetoothDeviceID.h"

class BluetoothProtocol_Mileseey : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_Mileseey> {
 public:
  // The characteristic that notifies the readings and takes the trigger.
  static const char* const characteristic_uuid;
  // Its service.
  static const char* const service_uuid;

  // variant: the catalogue model; Condtrol XP3, XP4, XP3 Green and Stier
  // SLE-120 take the ATK trigger, the others the dt one.
  explicit BluetoothProtocol_Mileseey(BluetoothDeviceID variant);

  bool provides_dimension_format() const override { return true; }
  // True for trigger_measurement only.
  bool supports_remote_command(BluetoothRemoteCommand command) const override;
  // trigger_measurement writes the model's trigger request; the write's
  // outcome is not looked at.
  bool send_remote_command(BluetoothRemoteCommand command) override;
  // Decodes one reading of the characteristic; other characteristics are ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;

 private:
  const bool uses_atk_trigger;
};
