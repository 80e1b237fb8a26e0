/*
 * Turns a tool's number and unit code into a response: the code picks the display format, while
 * the value is scaled separately to millimetres or square millimetres. Both public functions check
 * the code's range first, so an unknown code ends in the shared error path and yields no value.
 */
#include "bluetooth/protocols/LeicaUnitCodes.h"

#include <string>

#include "base/core/CrashLog.h"
#include "base/core/VNError_BluetoothError.h"
#include "base/logging/Logging.h"
#include "bluetooth/protocol/BluetoothProtocol.h"
#include "bluetooth/protocols/ToolReadings.h"
#include "editcore/units/Unit.h"

namespace {

const char* const leica_units_tag = "DistoLE";
// The error code whose message is "wrong_dimension_unit".
constexpr int leica_wrong_unit_error = 4;

// The text goes to the log and the crash log; the response carries just the error code.
BluetoothResponseCPP leica_unknown_code(const std::string& message) {
  log_error(leica_units_tag, Logging::Bluetooth, message);
  crash_log_message(leica_units_tag, message);
  BluetoothResponseCPP response;
  response.error = std::make_shared<VNError_BluetoothError>(leica_wrong_unit_error);
  return response;
}

DimensionFormat leica_length_format(uint8_t code) {
  using namespace tool_readings;
  switch (code) {
    case 0:
      return metres(3);
    case 1:
      return metres(4);
    case 2:
      return metres(2);
    case 3:
      return millimetres(1);
    case 4:
      return feet(2);
    case 5:
      return feet_and_inches(32);
    case 9:
      return inches(2);
    case 10:
      return fractional_inches(32);
    default:
      return DimensionFormat();
  }
}

DimensionFormat leica_area_format(uint8_t code) {
  using namespace tool_readings;
  switch (code) {
    case 100:
    case 103:
      return square_metres(3);
    case 101:
      return square_metres(4);
    case 102:
      return square_metres(2);
    case 104:
    case 105:
    case 109:
    case 110:
      return square_feet(3);
    default:
      return DimensionFormat();
  }
}

}  // namespace

BluetoothResponseCPP make_leica_distance_response(uint8_t unit_code, double number) {
  // Codes 6, 7 and 8 pass this check but have no case in leica_length_format, so their length is
  // still reported, in the default format. Code 0 with 1.234 gives 1234 mm, shown in metres with 3
  // decimals.
  if (unit_code <= 10)
    return BluetoothProtocol::make_value_response(UnitClass::Length, number * 1000, leica_length_format(unit_code));
  // Square metres need the factor twice: 2.5 becomes 2500000 square millimetres.
  if (unit_code >= 100 && unit_code <= 110)
    return BluetoothProtocol::make_value_response(UnitClass::Area, number * 1000 * 1000, leica_area_format(unit_code));
  return leica_unknown_code("unknown unit: " + std::to_string(unit_code));
}

BluetoothResponseCPP make_leica_angle_response(uint8_t unit_code, double degrees) {
  DimensionFormat f;
  if (unit_code <= 2) {
    f = tool_readings::degrees(2);
  } else if (unit_code <= 5) {
    // Codes 3 to 5 change only the display to percent slope; the value stays in degrees.
    f.AngleTemplate = DimensionTemplate::AngleDecimalAny;
    f.AngleUnit = Unit(BaseUnit::SlopePercent);
    f.NAngleSlopeDecimals = 1;
  } else {
    return leica_unknown_code("unknown angle unit: " + std::to_string(unit_code));
  }
  return BluetoothProtocol::make_value_response(UnitClass::Angle, degrees, f);
}
