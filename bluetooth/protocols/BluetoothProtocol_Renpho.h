#pragma once
// The Renpho RF-BMF01 measuring tape over Bluetooth LE: a 20-character frame
// per notification with the length shown, a state letter and the unit mode.
// A length is reported once, when the state turns from "P" to "S".

#include "bluetooth/protocol/BluetoothProtocol_LE_Notifying.h"

class BluetoothProtocol_Renpho : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_Renpho> {
 public:
  static const char* const characteristic_uuid;  // notifies the frames
  static const char* const service_uuid;         // its service
  static constexpr size_t frame_size = 20;

  bool provides_dimension_format() const override { return true; }
  // Reads one frame of the characteristic; others are ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;

  // The state letter of the last well-formed frame.
  char get_last_state() const { return last_state; }

 private:
  char last_state = 'P';
};
