#include "bluetooth/protocols/BluetoothProtocol_Mileseey.h"

#include "base/core/ByteDecoding.h"
#include "base/core/StringUtils.h"
#include "bluetooth/backend/BluetoothBackend_LE.h"
#include "bluetooth/protocols/ToolReadings.h"

const char* const BluetoothProtocol_Mileseey::characteristic_uuid = "0000ffb2-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_Mileseey::service_uuid = "0000ffb0-0000-1000-8000-00805f9b34fb";

namespace {

bool mileseey_takes_atk(BluetoothDeviceID variant) {
  switch (int32_t(variant)) {
    case 75:  // Condtrol XP3
    case 76:  // Condtrol XP4
    case 77:  // Condtrol XP3 Green
    case 87:  // Stier SLE-120
      return true;
    default:
      return false;
  }
}

}  // namespace

BluetoothProtocol_Mileseey::BluetoothProtocol_Mileseey(BluetoothDeviceID variant)
    : uses_atk_trigger(mileseey_takes_atk(variant)) {}

bool BluetoothProtocol_Mileseey::supports_remote_command(BluetoothRemoteCommand command) const {
  return command == trigger_measurement;
}

bool BluetoothProtocol_Mileseey::send_remote_command(BluetoothRemoteCommand command) {
  if (command != trigger_measurement || !backend) return false;
  static const std::vector<uint8_t> atk = {'A', 'T', 'K', '0', '0', '1', '#'};
  static const std::vector<uint8_t> dt = {'d', 't', 0x0D, 0x0A, 0x00};
  backend->write_characteristic(characteristic_uuid, uses_atk_trigger ? atk : dt, [](VNErrorPtr) {});
  return true;
}

void BluetoothProtocol_Mileseey::on_characteristic_data_received(const std::string& uuid,
                                                                 const std::vector<uint8_t>& data) {
  using namespace tool_readings;
  if (uuid != characteristic_uuid) return;
  const std::string text = bytes_to_string(data);
  // The binary reading first: its value bytes may hold the letters of a
  // unit, and read as a text it would lose its distance.
  if (text.compare(0, 3, "ATD") == 0) {
    if (data.size() < 7) return;
    const auto tenths = int32_t(decode_uint32_be_at(data.data(), 3));
    emit_response(make_value_response(UnitClass::Length, tenths * 0.1, DimensionFormat()));
    return;
  }
  struct TextUnit {
    const char* sign;
    double mm_per_unit;
    DimensionFormat format;
  };
  static const TextUnit units[] = {{"ft", 25.4 * 12, feet(3)}, {"in", 25.4, inches(3)}, {"m", 1000, metres(3)}};
  for (const TextUnit& u : units) {
    const size_t at = text.find(u.sign);
    if (at == std::string::npos) continue;
    // A text without a number before its unit (blanks, garbage) is no
    // reading; a made-up 0 would land in the element.
    const std::string number = text.substr(0, at);
    if (begins_with_number(number.c_str()))
      emit_response(make_value_response(UnitClass::Length, parse_decimal(number.c_str()) * u.mm_per_unit, u.format));
    return;
  }
}
