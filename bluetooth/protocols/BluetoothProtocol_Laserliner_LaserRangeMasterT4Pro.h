#pragma once
// The Laserliner LaserRange-Master T4 Pro over Bluetooth LE: text lines
// ended by CR LF, split anywhere over notifications. The tool repeats the
// value shown while it measures; the newest valid one is held back until the
// lines' message codes show that the measurement is over.

#include <deque>

#include "bluetooth/protocol/BluetoothProtocol_LE_Notifying.h"

class BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro
    : public BluetoothProtocol_LE_Notifying<BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro> {
 public:
  static const char* const characteristic_uuid;  // notifies the lines
  static const char* const service_uuid;         // its service
  // The longest line kept, in bytes; a longer one is dropped up to its end.
  static constexpr size_t max_line_size = 1024;

  bool provides_dimension_format() const override { return true; }
  // Gathers the bytes of the characteristic into lines; others are ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;

  // The bytes since the last line end.
  const std::deque<char>& get_line_buffer() const { return line_buffer; }

 private:
  void parse_line(const std::string& line);
  void advance_sequence(char c1, char c2);
  void release_check();

  std::deque<char> line_buffer;
  // True while the rest of an overlong line is skipped.
  bool skipping_line = false;
  BluetoothResponseCPP pending_response;  // its value is empty when nothing is pending
  int invalid_count = 0;
  int sequence_state = 0;
};
