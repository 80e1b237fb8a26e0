#include "bluetooth/protocols/BluetoothProtocol_LomvumE60.h"

#include "base/core/StringUtils.h"
#include "bluetooth/protocols/ToolReadings.h"

const char* const BluetoothProtocol_LomvumE60::characteristic_uuid = "0000ff12-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_LomvumE60::service_uuid = "0000ff10-0000-1000-8000-00805f9b34fb";

namespace {

// The reading's last byte; a count runs at most up to it.
constexpr size_t lomvum_last = 18;

}  // namespace

void BluetoothProtocol_LomvumE60::on_characteristic_data_received(const std::string&,
                                                                  const std::vector<uint8_t>& data) {
  if (data.size() != frame_size || data[0] != 0x00 || data[1] != 0xFF || data[2] != 0x01 || data[19] != 0x17) return;
  if (data[3] == 'I') {
    device_error_listeners().dispatch(0);
    return;
  }
  if (data[3] != 'D') return;
  // The reading as text, cut before the end byte so that no count runs past
  // byte 18.
  const std::string frame = bytes_to_string(data).substr(0, lomvum_last + 1);
  const size_t ft = frame.find("ft", 3);
  if (ft != std::string::npos && frame.find("in", ft + 2) != std::string::npos)
    read_feet_and_inches(frame);
  else
    read_decimal(frame);
}

void BluetoothProtocol_LomvumE60::read_feet_and_inches(const std::string& frame) {
  // The tool puts digits in its counts; any other byte before the "f" or
  // the "i" would still add to the count, so such a frame gives nothing.
  const tool_readings::Decimal feet = tool_readings::read_integer(frame, 4);
  if (feet.end > lomvum_last || frame[feet.end] != 'f') return;
  tool_readings::Decimal inches;
  if (feet.end + 2 <= lomvum_last) {
    inches = tool_readings::read_integer(frame, feet.end + 2);
    if (inches.end > lomvum_last || frame[inches.end] != 'i') return;
  }
  if (feet.digits + inches.digits == 0) return;
  emit_response(make_value_response(UnitClass::Length, (feet.value * 12 + inches.value) * 2.54 * 10,
                                    tool_readings::feet_and_inches()));
}

void BluetoothProtocol_LomvumE60::read_decimal(const std::string& frame) {
  using namespace tool_readings;
  const Decimal n = tool_readings::read_decimal(frame, 4);
  // Without a point, with a byte other than a digit before it, or with no
  // digit at all there is no number to report.
  if (!n.has_point || n.digits == 0) return;
  const std::string unit = frame.substr(17, 2);
  // Centimetres are no unit of the table; read as metres they would be a
  // hundred times too long.
  if (unit == "cm") return;
  // Byte 18 decides first, as the tool's texts are laid out: another unit
  // that ends in "m", such as "mm", reads as metres.
  if (frame[18] == 'm') {
    emit_response(make_value_response(UnitClass::Length, n.value * 1000, metres(3)));
    return;
  }
  if (unit == "ft")
    emit_response(make_value_response(UnitClass::Length, n.value * 2.54 * 12 * 10, feet(3)));
  else if (unit == "in")
    emit_response(make_value_response(UnitClass::Length, n.value * 2.54 * 10, inches(3)));
  else if (unit == "m2")
    emit_response(make_value_response(UnitClass::Area, n.value * 1000 * 1000, square_metres(3)));
}
