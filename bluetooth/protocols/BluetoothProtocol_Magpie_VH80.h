#pragma once
// The Magpie VH-80 laser meter over the Nordic UART service: text lines
// ended by CR LF, with a value and its "Unit=" code, or "ERR" and the tool's
// error number.

#include <string>

#include "bluetooth/protocol/BluetoothProtocol_LE.h"
#include "bluetooth/protocol/GattCharacteristicLists.h"

class BluetoothProtocol_Magpie_VH80 : public BluetoothProtocol_LE {
 public:
  static const char* const service_uuid;         // the UART service
  static const char* const characteristic_uuid;  // transmit: notifies the lines
  static const char* const receive_uuid;         // receive: listed, never written
  // The longest line kept, in bytes; a longer one is dropped up to its end.
  static constexpr size_t max_line_size = 1024;

  // Transmit, then receive.
  static GattCharacteristicLists get_gatt_characteristics();

  bool provides_dimension_format() const override { return true; }
  // Notifications of transmit on, then done whatever the error.
  void init(BluetoothBackend_LE* backend, std::function<void()> done) override;
  // Gathers the bytes of transmit into lines; others are ignored.
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override;

  // The line gathered so far.
  const std::string& get_line_buffer() const { return line_buffer; }

 private:
  void parse_line(const std::string& line);

  std::string line_buffer;
  int32_t line_state = 0;  // 0 gathering; 13 after a CR
  // True while the rest of an overlong line is skipped.
  bool skipping_line = false;
};
