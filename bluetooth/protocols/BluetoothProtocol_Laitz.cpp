#include "bluetooth/protocols/BluetoothProtocol_Laitz.h"

#include "base/core/StringUtils.h"
#include "bluetooth/protocols/ToolReadings.h"

namespace {

const char* const laitz_gi7_service = "00000020-0000-1000-8000-00805f9b34fb";
const char* const laitz_gi7_characteristic = "00000022-0000-1000-8000-00805f9b34fb";
const char* const laitz_service = "0000ff12-0000-1000-8000-00805f9b34fb";
const char* const laitz_characteristic = "0000ff02-0000-1000-8000-00805f9b34fb";

// The one error number of the tool that is not passed on.
constexpr int32_t laitz_silent_error = 202;

}  // namespace

BluetoothProtocol_Laitz::BluetoothProtocol_Laitz(BluetoothDeviceID id) : device_id(id) {}

GattCharacteristicLists BluetoothProtocol_Laitz::get_gatt_characteristics(BluetoothDeviceID id) {
  if (id == gi7_pro) return {{{laitz_gi7_service, laitz_gi7_characteristic}}, {}};
  return {{{laitz_service, laitz_characteristic}}, {}};
}

const char* BluetoothProtocol_Laitz::get_characteristic_uuid() const {
  return device_id == gi7_pro ? laitz_gi7_characteristic : laitz_characteristic;
}

void BluetoothProtocol_Laitz::init(BluetoothBackend_LE* b, std::function<void()> done) {
  backend = b;
  enable_notifications_in_turn({get_characteristic_uuid()}, std::move(done));
}

void BluetoothProtocol_Laitz::on_characteristic_data_received(const std::string& uuid,
                                                              const std::vector<uint8_t>& data) {
  if (uuid != get_characteristic_uuid() || data.size() <= 5) return;
  const std::string frame = bytes_to_string(data);
  if (frame[0] == 'E') {
    // A garbled number still tells of a failure; it only loses the number.
    const int32_t number = tool_readings::read_digits(frame, 1, 3);
    if (number == laitz_silent_error) return;
    emit_response(make_device_error_response(number < 0 ? 0 : number));
    return;
  }
  if (frame.size() == 18 && frame[0] == '*') read_measurement(frame);
}

void BluetoothProtocol_Laitz::read_measurement(const std::string& frame) {
  using namespace tool_readings;
  const int32_t quantity = read_digits(frame, 1, 2);
  const int32_t unit = read_digits(frame, 4, 2);
  const int32_t magnitude = read_digits(frame, 8, 8);
  // Every digit position must hold a digit: any other byte would still give
  // a plausible number.
  if (quantity < 0 || unit < 0 || magnitude < 0) return;
  const double n = frame[7] == '-' ? -double(magnitude) : double(magnitude);
  const auto d = [&frame](size_t from, size_t count) { return double(read_digits(frame, from, count)); };
  const uint32_t supplementary = BluetoothResponseCPP::flag_supplementary;
  switch (quantity) {
    case 65:
      switch (unit) {
        case 0:
          emit_response(make_value_response(UnitClass::Length, n, metres(3), supplementary));
          break;
        case 1:
          emit_response(make_value_response(UnitClass::Length, (n / 1000) * 2.54 * 12 * 10, feet(3), supplementary));
          break;
        case 2:
          // Whole inches and 32nds; the tool shows no sign here.
          emit_response(make_value_response(UnitClass::Length, d(8, 6) * 25.4 + d(14, 2) * 25.4 * 0.03125,
                                            fractional_inches(32), supplementary));
          break;
        case 3:
          emit_response(make_value_response(UnitClass::Length,
                                            d(8, 4) * 25.4 * 12 + d(12, 2) * 25.4 + d(14, 2) * 25.4 * 0.03125,
                                            feet_and_inches(32), supplementary));
          break;
        default:
          emit_response(make_value_response(UnitClass::Length, n, DimensionFormat(), supplementary));
          break;
      }
      break;
    case 66:
      if (unit == 0)
        emit_response(make_value_response(UnitClass::Area, n * 1000, square_metres(3)));
      else if (unit == 1)
        emit_response(make_value_response(UnitClass::Area, n * 25.4 * 12 * 25.4 * 12 / 1000, square_feet(3)));
      else
        emit_response(make_value_response(UnitClass::Area, n, DimensionFormat()));
      break;
    case 69:
      if (unit == 0 || unit == 10)
        emit_response(make_value_response(UnitClass::Angle, n / 1000, degrees(1), supplementary));
      else
        emit_response(make_value_response(UnitClass::Angle, n, DimensionFormat(), supplementary));
      break;
    default:
      break;
  }
}
