/*
 * Reassembles length-prefixed messages from notifications and emits at most one value for each.
 * on_characteristic_data_received collects and checks the records, handle_record sorts them into
 * mode, unit and measurements, and finish_message picks the value and clears the message. Mode and
 * unit outlive a message, so one that lacks those records is read with the last ones reported.
 * Notifications must arrive in order, as only the first of a message carries the length.
 */
#include "bluetooth/protocols/BluetoothProtocol_Fnirsi_IR40.h"

#include <string>

#include "base/core/ByteDecoding.h"
#include "base/core/CrashLog.h"
#include "base/enums/EnumNames_Devices.h"
#include "bluetooth/backend/BluetoothBackend_LE.h"
#include "bluetooth/protocols/ToolReadings.h"

const char* const BluetoothProtocol_Fnirsi_IR40::service_uuid = "0000ee01-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_Fnirsi_IR40::characteristic_uuid = "0000ee02-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_Fnirsi_IR40::command_uuid = "0000ee03-0000-1000-8000-00805f9b34fb";

namespace {

const char* const fnirsi_tag = "Fnirsi";

// The number of values each measuring mode sends; -1 for no such mode.
int fnirsi_expected_values(int mode) {
  switch (mode) {
    case 0:
      return 1;
    case 3:
    case 5:
      return 3;
    case 4:
    case 6:
    case 7:
      return 4;
    default:
      return -1;
  }
}

DimensionFormat fnirsi_length_format(int unit_code) {
  if (unit_code == 1) return tool_readings::feet(2);
  if (unit_code == 2) return tool_readings::inches(1);
  return tool_readings::metres(3);
}

// Any code but 0 gives square feet, so a tool set to inches shows its areas in square feet.
DimensionFormat fnirsi_area_format(int unit_code) {
  return unit_code == 0 ? tool_readings::square_metres(3) : tool_readings::square_feet(2);
}

}  // namespace

GattCharacteristicLists BluetoothProtocol_Fnirsi_IR40::get_gatt_characteristics() {
  return {{{service_uuid, characteristic_uuid}}, {}};
}

bool BluetoothProtocol_Fnirsi_IR40::supports_remote_command(BluetoothRemoteCommand command) const {
  return enum_names::fnirsi_ir40_remote_commands().count(int32_t(command)) > 0;
}

bool BluetoothProtocol_Fnirsi_IR40::send_remote_command(BluetoothRemoteCommand command) {
  const auto& frames = enum_names::fnirsi_ir40_remote_commands();
  const auto it = frames.find(int32_t(command));
  if (it == frames.end() || !backend) return false;
  backend->write_characteristic(command_uuid, std::vector<uint8_t>(it->second.begin(), it->second.end()),
                                [](VNErrorPtr) {});
  return true;
}

void BluetoothProtocol_Fnirsi_IR40::init(BluetoothBackend_LE* b, std::function<void()> done) {
  backend = b;
  enable_notifications_in_turn({characteristic_uuid}, std::move(done));
}

void BluetoothProtocol_Fnirsi_IR40::reset_message() {
  expected_length = 0;
  message_buffer.clear();
  measurements.clear();
}

void BluetoothProtocol_Fnirsi_IR40::on_characteristic_data_received(const std::string&,
                                                                    const std::vector<uint8_t>& data) {
  size_t from = 0;
  if (expected_length == 0) {
    // Without both length bytes there is no message to open.
    if (data.size() < 2) return;
    // The length is big-endian and does not count its own two bytes: 00 15 announces 21 bytes,
    // that is three records.
    expected_length = data[0] << 8 | data[1];
    from = 2;
  }
  message_buffer.insert(message_buffer.end(), data.begin() + long(from), data.end());
  if (expected_length % int(record_size) != 0) return reset_message();
  // Rounded down to whole records, because a notification may end inside one. With 17 bytes
  // gathered, 14 are checked now and the last 3 wait for the rest of their record.
  const size_t complete = message_buffer.size() / record_size * record_size;
  for (size_t at = 0; at < complete; at += record_size)
    if (message_buffer[at] != 0x02 || message_buffer[at + 2] != 0x14) return reset_message();
  // Records are handled only once the whole message is in, so a message dropped by the checks
  // above changes neither mode nor unit.
  if (message_buffer.size() < size_t(expected_length)) return;
  for (size_t at = 0; at < complete; at += record_size) handle_record(&message_buffer[at]);
  finish_message();
}

void BluetoothProtocol_Fnirsi_IR40::handle_record(const uint8_t* record) {
  // This is the lowest byte of the four-byte big-endian field that measurements use in full: 00 00
  // 04 D2 in bytes 3 to 6 is 1234.
  const int code = record[6];
  switch (record[1]) {
    case 1:
      // An unknown mode is logged and the previous one stays in force; the unit below is treated
      // the same way.
      if (fnirsi_expected_values(code) >= 0)
        mode = code;
      else
        crash_log_message(fnirsi_tag, "mode:" + std::to_string(code));
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      measurements.push_back(int32_t(decode_uint32_be_at(record, 3)));
      break;
    case 6:
      if (code <= 2)
        unit_code = code;
      else
        crash_log_message(fnirsi_tag, "unit:" + std::to_string(code));
      break;
    case 10:
      if (code > 1) crash_log_message(fnirsi_tag, "origin:" + std::to_string(code));
      break;
    default:
      // Type 8 tells of a device event nobody reads; it carries no value.
      break;
  }
}

void BluetoothProtocol_Fnirsi_IR40::finish_message() {
  if (measurements.empty()) return reset_message();
  const int n = int(measurements.size());
  const double v = measurements.back();
  // A wrong count is only logged; the last value is still used.
  if (n != fnirsi_expected_values(mode))
    crash_log_message(fnirsi_tag,
                      "wrong number of measurements for mode " + std::to_string(mode) + ": " + std::to_string(n));
  const int current_mode = mode;
  const int current_unit = unit_code;
  // Cleared before emitting, so a listener that throws leaves no old records for the next message.
  // The last value was copied above because this empties measurements.
  reset_message();
  if (current_mode == 4) return;
  // Areas arrive in thousandths of a square metre and lengths in millimetres: 12345 is 12.345
  // square metres in mode 3, but 12.345 m as a length.
  if (current_mode == 3)
    emit_response(make_value_response(UnitClass::Area, v * 1000, fnirsi_area_format(current_unit)));
  else
    emit_response(make_value_response(UnitClass::Length, v, fnirsi_length_format(current_unit)));
}
