#include "bluetooth/protocols/BluetoothProtocol_Ada_Cosmo120.h"

#include "base/core/StringUtils.h"
#include "bluetooth/protocols/ToolReadings.h"
#include "editcore/units/Dimension.h"
#include "editcore/units/Unit.h"

const char* const BluetoothProtocol_Ada_Cosmo120::characteristic_uuid = "0000cbb1-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_Ada_Cosmo120::service_uuid = "0000cbbb-0000-1000-8000-00805f9b34fb";

namespace {

// The pair reader: digits A, then when ''' or '.' follows, digits B (0
// otherwise). The tool's A is -1 without a digit, which is no distance at
// all: such a text gives none.
bool ada_read_pair(const std::string& text, double& a, double& b) {
  const tool_readings::Decimal first = tool_readings::read_integer(text, 0);
  if (first.digits == 0) return false;
  a = first.value;
  b = 0;
  if (first.end < text.size() && (text[first.end] == '\'' || text[first.end] == '.'))
    b = tool_readings::read_integer(text, first.end + 1).value;
  return true;
}

}  // namespace

void BluetoothProtocol_Ada_Cosmo120::on_characteristic_data_received(const std::string& uuid,
                                                                      const std::vector<uint8_t>& data) {
  if (uuid != characteristic_uuid || data.empty()) return;
  const std::string text = bytes_to_string(data);
  if (text[0] == 'D')
    read_distance(text.substr(1));
  else if (text[0] == 'A')
    read_inclination(text.substr(1));
}

void BluetoothProtocol_Ada_Cosmo120::read_distance(const std::string& text) {
  using namespace tool_readings;
  const auto emit_length = [this](double mm, const DimensionFormat& f) {
    emit_response(make_value_response(UnitClass::Length, mm, f, BluetoothResponseCPP::flag_supplementary));
  };
  // A number "followed directly" by its unit sign, with at least one digit.
  const auto number_before = [&text](const std::string& sign, Decimal& d) {
    d = read_decimal(text, 0);
    return d.digits > 0 && text.compare(d.end, sign.size(), sign) == 0;
  };
  Decimal d;
  if (text.find("ftin") != std::string::npos) {
    double a, b;
    if (ada_read_pair(text, a, b)) emit_length(a * 304.8 + b * 25.4, feet_and_inches());
  } else if (text.find("ft") != std::string::npos) {
    if (number_before("ft", d)) emit_length(d.value * 25.4 * 12, feet(display_decimals(d.fraction_digits)));
  } else if (text.find('m') != std::string::npos) {
    if (number_before("m", d)) emit_length(d.value * 1000, metres(display_decimals(d.fraction_digits)));
  } else if (text.find("in") != std::string::npos) {
    // The tool's factor as documented: tenths of an inch would need no 10;
    // only frames of a real tool could settle it.
    if (number_before("in", d)) emit_length(d.value * 10 * 25.4, inches(0));
  } else if (text.find('\'') != std::string::npos && text.find('"') != std::string::npos) {
    // As documented, too: A'B" read as (A * 100 + B) / 10 inches.
    double a, b;
    if (ada_read_pair(text, a, b)) emit_length((a * 100 + b) / 10 * 25.4, inches(1));
  } else {
    // No unit: the tool sent a distance nobody can place; its value is unknown.
    BluetoothResponseCPP response;
    response.value = std::make_shared<Dimension>(UnitClass::Undefined, DimensionFormat());
    response.flags = BluetoothResponseCPP::flag_supplementary;
    emit_response(response);
  }
}

void BluetoothProtocol_Ada_Cosmo120::read_inclination(const std::string& text) {
  if (!text.empty() && text[0] == '-') return;
  const tool_readings::Decimal x = tool_readings::read_decimal(text, 0);
  if (x.digits == 0) return;
  DimensionFormat f;
  double angle = x.value;
  if (x.end < text.size() && text[x.end] == '%') {
    f.AngleUnit = Unit(BaseUnit::SlopePercent);
    Unit(BaseUnit::SlopePercent).to_base_unit(x.value, angle);
  }
  emit_response(make_value_response(UnitClass::Angle, angle, f, BluetoothResponseCPP::flag_supplementary));
}
