#include "bluetooth/protocols/BluetoothProtocol_Stanley.h"

#include "base/core/StringUtils.h"
#include "bluetooth/protocols/ToolReadings.h"

namespace {

// The value of a hexadecimal digit in either case; -1 for any other byte.
int stanley_hex_digit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

const char* const BluetoothProtocol_Stanley_TLM99s::characteristic_uuid = "fffffff1-0000-0000-0000-004e00570049";
const char* const BluetoothProtocol_Stanley_TLM99s::service_uuid = "fffffff0-0000-0000-0000-004e00570049";

void BluetoothProtocol_Stanley_TLM99s::on_characteristic_data_received(const std::string& uuid,
                                                                       const std::vector<uint8_t>& data) {
  if (uuid != characteristic_uuid || data.size() != 16 || data[0] != '[' || data[15] != ']') return;
  // Bytes 9 and 10 are the low byte, 11 and 12 the high byte. A digit in
  // lower case counts as the digit it is; any other byte makes the frame
  // unreadable rather than a shorter distance.
  int digits[4];
  for (int i = 0; i < 4; ++i) {
    digits[i] = stanley_hex_digit(data[size_t(9 + i)]);
    if (digits[i] < 0) return;
  }
  const int mm = (16 * digits[0] + digits[1]) + 256 * (16 * digits[2] + digits[3]);
  emit_response(make_value_response(UnitClass::Length, mm, DimensionFormat()));
}

const char* const BluetoothProtocol_Stanley_TLM99si::characteristic_uuid = "fffffff1-0000-0000-0000-004e00570049";
const char* const BluetoothProtocol_Stanley_TLM99si::service_uuid = "";

void BluetoothProtocol_Stanley_TLM99si::on_characteristic_data_received(const std::string& uuid,
                                                                        const std::vector<uint8_t>& data) {
  if (uuid != characteristic_uuid || data.size() < 2 || data.front() != '<' || data.back() != '>') return;
  // Nine digits at most, summed in 64 bits: a long frame can neither
  // overflow nor give a distance no tool measures.
  const size_t digits = data.size() - 2;
  if (digits > max_digits) return;
  int64_t mm = 0;
  for (size_t i = 1; i + 1 < data.size(); ++i) {
    if (data[i] < '0' || data[i] > '9') return;
    mm = mm * 10 + (data[i] - '0');
  }
  emit_response(make_value_response(UnitClass::Length, double(mm), DimensionFormat()));
}

const char* const BluetoothProtocol_Stanley_TLM165si::characteristic_uuid = "0000fff2-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_Stanley_TLM165si::second_characteristic_uuid =
    "0000fff3-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_Stanley_TLM165si::service_uuid = "0000cafe-0000-1000-8000-00805f9b34fb";

GattCharacteristicLists BluetoothProtocol_Stanley_TLM165si::get_gatt_characteristics() {
  return {{{service_uuid, characteristic_uuid}, {service_uuid, second_characteristic_uuid}}, {}};
}

void BluetoothProtocol_Stanley_TLM165si::init(BluetoothBackend_LE* b, std::function<void()> done) {
  backend = b;
  enable_notifications_in_turn({characteristic_uuid, second_characteristic_uuid}, std::move(done));
}

void BluetoothProtocol_Stanley_TLM165si::on_characteristic_data_received(const std::string& uuid,
                                                                         const std::vector<uint8_t>& data) {
  if (uuid != characteristic_uuid || data.size() < 5 || data.front() != '<' || data.back() != '>') return;
  const std::string text = bytes_to_string(data);
  const std::string type = text.substr(1, 2);
  const std::string number = text.substr(3, text.size() - 4);
  // A number field without a digit is no reading, not a 0.
  if (!tool_readings::begins_with_number(number.c_str())) return;
  const double n = parse_decimal(number.c_str());
  if (type == "DT")
    emit_response(make_value_response(UnitClass::Length, n * 1000, DimensionFormat(),
                                      BluetoothResponseCPP::flag_supplementary));
  else if (type == "AD")
    emit_response(make_value_response(UnitClass::Area, n * 1000 * 1000, DimensionFormat()));
  else if (type == "AG")
    emit_response(make_value_response(UnitClass::Angle, n, DimensionFormat()));
}
