#pragma once
// The Lomvum E60 laser meter over Bluetooth LE: 20-byte frames carry the
// reading as the tool's display shows it, a decimal number with its unit or
// feet and inches; "I" frames announce a device error.

#include "bluetooth/protocol/BluetoothProtocol_LE_Notifying.h"

class BluetoothProtocol_LomvumE60 : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_LomvumE60> {
 public:
  // The characteristic that notifies the frames.
  static const char* const characteristic_uuid;
  // Its service.
  static const char* const service_uuid;
  // The size of every frame.
  static constexpr size_t frame_size = 20;

  bool provides_dimension_format() const override { return true; }
  // Decodes one frame, from any characteristic: the tool's frames are told
  // by their fixed bytes alone.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;

 private:
  void read_feet_and_inches(const std::string& frame);
  void read_decimal(const std::string& frame);
};
