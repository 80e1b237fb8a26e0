#include "bluetooth/protocols/BluetoothProtocol_Magpie_VH80.h"

#include "base/core/StringUtils.h"
#include "bluetooth/protocols/ToolReadings.h"
#include "editcore/units/Unit.h"

const char* const BluetoothProtocol_Magpie_VH80::service_uuid = "6e400001-b5a3-f393-e0a9-e50e24dcca9e";
const char* const BluetoothProtocol_Magpie_VH80::characteristic_uuid = "6e400003-b5a3-f393-e0a9-e50e24dcca9e";
const char* const BluetoothProtocol_Magpie_VH80::receive_uuid = "6e400002-b5a3-f393-e0a9-e50e24dcca9e";

namespace {

// The error number in the three characters: blanks, a sign, digits; 0 when
// they hold no digit.
int32_t magpie_error_number(const std::string& three) {
  size_t i = 0;
  while (i < three.size() && three[i] == ' ') ++i;
  bool negative = false;
  if (i < three.size() && (three[i] == '+' || three[i] == '-')) negative = three[i++] == '-';
  int32_t n = 0;
  for (; i < three.size() && three[i] >= '0' && three[i] <= '9'; ++i) n = n * 10 + (three[i] - '0');
  return negative ? -n : n;
}

// The millimetres and format of number shown in unit code; false for a code
// the tool does not define.
bool magpie_unit(char code, double number, double& mm, DimensionFormat& f) {
  using namespace tool_readings;
  switch (code) {
    case '0':
      mm = number * 1000;
      f = metres(3);
      return true;
    case '1':
      mm = number * 10;
      f = centimetres(1);
      return true;
    case '2':
      mm = number;
      f = millimetres(0);
      return true;
    case '3':
      mm = number * 25.4;
      f = fractional_inches(64);
      return true;
    case '4':
      mm = number * 2.54 * 10 * 12;
      f = feet(3);
      return true;
    case '5':
      mm = number * 25.4;
      f = feet_and_inches(64);
      return true;
    case '6':
      mm = number * 2.54 * 10 * 12 * 3;
      f = feet(3);
      f.ImperialLengthUnit = Unit(BaseUnit::Yard);
      return true;
    default:
      return false;
  }
}

}  // namespace

GattCharacteristicLists BluetoothProtocol_Magpie_VH80::get_gatt_characteristics() {
  return {{{service_uuid, characteristic_uuid}, {service_uuid, receive_uuid}}, {}};
}

void BluetoothProtocol_Magpie_VH80::init(BluetoothBackend_LE* b, std::function<void()> done) {
  backend = b;
  enable_notifications_in_turn({characteristic_uuid}, std::move(done));
}

void BluetoothProtocol_Magpie_VH80::on_characteristic_data_received(const std::string& uuid,
                                                                    const std::vector<uint8_t>& data) {
  if (uuid != characteristic_uuid) return;
  for (uint8_t byte : data) {
    if (line_state == 0) {
      if (byte == '\r') {
        line_state = 13;
      } else if (line_buffer.size() < max_line_size) {
        line_buffer += char(byte);
      } else {
        // A line this long is no line of the tool: dropped up to its end.
        line_buffer.clear();
        skipping_line = true;
      }
      continue;
    }
    if (byte == '\n' && !skipping_line) parse_line(line_buffer);
    line_buffer.clear();
    line_state = 0;
    if (byte == '\n') skipping_line = false;
  }
}

void BluetoothProtocol_Magpie_VH80::parse_line(const std::string& line) {
  const size_t err = line.find("ERR");
  if (err != std::string::npos) {
    if (line.size() >= err + 6) emit_response(make_device_error_response(magpie_error_number(line.substr(err + 3, 3))));
    return;
  }
  if (line.empty() || line[0] != 'A') return;
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return;
  const size_t comma = line.find(',', equals);
  const size_t unit = line.find("Unit=");
  if (comma == std::string::npos || unit == std::string::npos || unit + 5 >= line.size()) return;
  double mm = 0;
  DimensionFormat f;
  // An unknown code is no reading: a 0 would be written as if measured.
  if (!magpie_unit(line[unit + 5], parse_decimal(line.substr(equals + 1, comma - equals - 1).c_str()), mm, f)) return;
  emit_response(make_value_response(UnitClass::Length, mm, f));
}
