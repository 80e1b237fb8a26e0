/*
 * Decodes one notified text at a time into a length, an area or a device error, keeping no text
 * between notifications. The first four characters select the kind; for measurements,
 * einhell_number reads the number and the last two characters name the unit. Values are converted
 * to millimetres or square millimetres, while the format keeps the unit the tool shows. Texts of
 * another shape or with an unknown unit emit nothing.
 */
#include "bluetooth/protocols/BluetoothProtocol_Einhell_TE_LD_60.h"

#include <algorithm>
#include <cstdint>

#include "base/core/StringUtils.h"
#include "base/logging/Logging.h"
#include "bluetooth/backend/BluetoothBackend_LE.h"
#include "bluetooth/protocols/ToolReadings.h"

const char* const BluetoothProtocol_Einhell_TE_LD_60::command_characteristic_uuid =
    "f0001001-0451-4000-b000-000000000000";
const char* const BluetoothProtocol_Einhell_TE_LD_60::data_characteristic_uuid = "f0001002-0451-4000-b000-000000000000";
const char* const BluetoothProtocol_Einhell_TE_LD_60::service_uuid = "f0001000-0451-4000-b000-000000000000";
const char* const BluetoothProtocol_Einhell_TE_LD_60::log_tag = "BluetoothProtocol_Einhell_TE_LD_60";

namespace {

// The number field of a measuring text (positions 4 to 11): blanks, then
// digits and points, the first point starting the fraction and further ones
// skipped.
struct EinhellNumber {
  double value = 0;
  // Tells a blank field from a measured zero, since both leave value at 0.
  int digits = 0;
};

// Reads positions 4 to 11 unchecked, so the text must have 12 characters; the caller tests that
// first. The unit's letters end the number. For "#len 1.234me" the mantissa is 1234 with three
// fraction digits, which gives 1.234.
EinhellNumber einhell_number(const std::string& text) {
  EinhellNumber n;
  size_t i = 4;
  while (i < 12 && text[i] == ' ') ++i;
  double mantissa = 0;
  int fraction_digits = 0;
  bool in_fraction = false;
  for (; i < 12; ++i) {
    const char c = text[i];
    if (c == '.') {
      in_fraction = true;
    } else if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + (c - '0');
      ++n.digits;
      if (in_fraction) ++fraction_digits;
    } else {
      break;
    }
  }
  // All digits are gathered as one whole number and divided once, so rounding does not build up
  // digit by digit.
  double divisor = 1;
  for (int k = 0; k < fraction_digits; ++k) divisor *= 10;
  n.value = mantissa / divisor;
  return n;
}

// The error number after "#err": its digits up to the first other character.
int32_t einhell_error_number(const std::string& text) {
  int64_t number = 0;
  // Capped at every step, so a long run of digits stays at INT32_MAX instead of overflowing.
  // "#err" without digits gives 0.
  for (size_t i = 4; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    number = std::min<int64_t>(number * 10 + (text[i] - '0'), INT32_MAX);
  return int32_t(number);
}

}  // namespace

GattCharacteristicLists BluetoothProtocol_Einhell_TE_LD_60::get_gatt_characteristics() {
  return {{{service_uuid, command_characteristic_uuid}, {service_uuid, data_characteristic_uuid}}, {}};
}

bool BluetoothProtocol_Einhell_TE_LD_60::supports_remote_command(BluetoothRemoteCommand command) const {
  return command == trigger_measurement;
}

bool BluetoothProtocol_Einhell_TE_LD_60::send_remote_command(BluetoothRemoteCommand command) {
  if (command != trigger_measurement || !backend) return false;
  backend->write_characteristic(command_characteristic_uuid, string_to_bytes("$mea"), [](VNErrorPtr) {});
  return true;
}

void BluetoothProtocol_Einhell_TE_LD_60::init(BluetoothBackend_LE* b, std::function<void()> done) {
  backend = b;
  enable_notifications_in_turn({data_characteristic_uuid}, std::move(done));
}

void BluetoothProtocol_Einhell_TE_LD_60::on_characteristic_data_received(const std::string& uuid,
                                                                          const std::vector<uint8_t>& data) {
  using namespace tool_readings;
  if (uuid != data_characteristic_uuid) return;
  const std::string text = bytes_to_string(data);
  if (text.size() <= 3) return;
  // Must come before the length test below: error texts vary in length, and "#err12" has only six
  // characters.
  if (text.compare(0, 4, "#err") == 0) {
    emit_response(make_device_error_response(einhell_error_number(text)));
    return;
  }
  if (text.size() != 12) return;
  const bool length = text.compare(0, 4, "#len") == 0;
  const bool area = text.compare(0, 4, "#are") == 0;
  if (!length && !area) return;
  const EinhellNumber n = einhell_number(text);
  if (n.digits == 0) {
    // A blank field is no measurement: reading it as 0 would write a value
    // the tool never took into the element.
    log_info(log_tag, Logging::Bluetooth, "unreadable measurement text: \"" + text + "\"");
    return;
  }
  if (length) {
    // The unit fixes both factor and format, so the two must change together: "1.234" with "me" is
    // sent as 1234 mm and shown in metres.
    const std::string unit = text.substr(10, 2);
    if (unit == "me")
      emit_response(make_value_response(UnitClass::Length, n.value * 1000, metres(3)));
    else if (unit == "in")
      emit_response(make_value_response(UnitClass::Length, n.value * 25.4, inches(3)));
    else if (unit == "ft")
      emit_response(make_value_response(UnitClass::Length, n.value * 304.8, feet(3)));
    return;
  }
  if (text[10] != 's') return;
  // The factors are the squares of the length factors: 25.4 squared is 645.16 and 304.8 squared is
  // 92903.04. A reading of 2.5 with "sf" becomes 232257.6 square millimetres.
  switch (text[11]) {
    case 'm':
      emit_response(make_value_response(UnitClass::Area, n.value * 1000000, square_metres(3)));
      break;
    case 'i':
      emit_response(make_value_response(UnitClass::Area, n.value * 645.16, square_inches(1)));
      break;
    case 'f':
      emit_response(make_value_response(UnitClass::Area, n.value * 92903.04, square_feet(3)));
      break;
    default:
      break;
  }
}
