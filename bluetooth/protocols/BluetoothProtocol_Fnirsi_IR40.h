#pragma once
// The Fnirsi IR40 laser meter over Bluetooth LE: messages of 7-byte records
// (mode, unit, measured values) behind a two-byte length, spread over
// notifications; a complete message gives its last value as a length or an
// area. Seven remote commands go to a second characteristic.

#include <cstdint>
#include <vector>

#include "bluetooth/protocol/BluetoothProtocol_LE.h"
#include "bluetooth/protocol/GattCharacteristicLists.h"

class BluetoothProtocol_Fnirsi_IR40 : public BluetoothProtocol_LE {
 public:
  static const char* const service_uuid;         // the tool's service
  static const char* const characteristic_uuid;  // notifies the messages
  static const char* const command_uuid;         // takes the command frames
  static constexpr size_t record_size = 7;

  // The notifying characteristic alone.
  static GattCharacteristicLists get_gatt_characteristics();

  bool provides_dimension_format() const override { return true; }
  // True for the commands of the tool's frame table.
  bool supports_remote_command(BluetoothRemoteCommand command) const override;
  // Writes the command's 9-byte frame; false for any other command.
  bool send_remote_command(BluetoothRemoteCommand command) override;
  // Notifications on, then done whatever the error.
  void init(BluetoothBackend_LE* backend, std::function<void()> done) override;
  // Gathers one notification into the open message; the UUID is not looked at.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;

  // The record bytes of the open message so far.
  const std::vector<uint8_t>& get_message_buffer() const { return message_buffer; }

 private:
  void reset_message();
  void handle_record(const uint8_t* record);
  void finish_message();

  int unit_code = 0;        // 0 metres, 1 feet, 2 inches; kept across messages
  int expected_length = 0;  // bytes of records announced; 0: no message open
  std::vector<uint8_t> message_buffer;
  std::vector<int32_t> measurements;
  int mode = 0;  // the measuring mode last reported; kept across messages
};
