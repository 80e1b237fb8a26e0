#include "bluetooth/protocols/BluetoothProtocol_Sola.h"

#include <algorithm>
#include <set>

#include "base/core/StringUtils.h"
#include "bluetooth/protocols/ToolReadings.h"
#include "editcore/units/Unit.h"

const char* const BluetoothProtocol_SolaGoSmart::characteristic_uuid = "0783b03e-8535-b5a0-7140-a304d2495cb8";
const char* const BluetoothProtocol_SolaGoSmart::service_uuid = "0783b03e-8535-b5a0-7140-a304d2495cb7";
const char* const BluetoothProtocol_SolaCito::characteristic_uuid = "0000fff1-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_SolaCito::service_uuid = "0000fff0-0000-1000-8000-00805f9b34fb";

namespace {

// text cut at every separator; n separators give n + 1 fields.
std::vector<std::string> sola_fields(const std::string& text, char separator) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == separator)
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

}  // namespace

void BluetoothProtocol_SolaGoSmart::on_characteristic_data_received(const std::string& uuid,
                                                                    const std::vector<uint8_t>& data) {
  if (uuid != characteristic_uuid) return;
  for (uint8_t byte : data) {
    if (byte == '*') {
      line = "*";
    } else if (byte == '\n') {
      if (!line.empty() && line[0] == '*') parse_line(line);
      line.clear();
    } else {
      line += char(byte);
      if (line.size() >= max_line_size) line.clear();
    }
  }
}

void BluetoothProtocol_SolaGoSmart::parse_line(const std::string& text) {
  if (std::count(text.begin(), text.end(), ';') < 4) return;
  const std::vector<std::string> fields = sola_fields(text, ';');
  const std::string& status = fields[1];
  int selector = 1;
  bool held_here = false;
  const std::string* value = &fields[2];
  if (status.size() == 8) {
    if (status[1] == '1') {
      // A held reading is reported once while the tool keeps holding it.
      if (held) return;
      held = true;
      held_here = true;
    } else {
      held = false;
    }
    selector = status[2] - '0';
    if (status[0] == '2') value = &fields[3];
  } else {
    held = false;
  }
  if (!value->empty() && value->back() == '-') return;
  DimensionFormat f;
  if (selector == 1) {
    f.AngleUnit = Unit(BaseUnit::Degrees);
    f.NAngleDegreeDecimals = 1;
  } else {
    f.AngleUnit = Unit(BaseUnit::SlopePercent);
    f.NAngleSlopeDecimals = 1;
  }
  emit_response(make_value_response(UnitClass::Angle, parse_decimal(value->c_str()), f,
                                    held_here ? 0u : uint32_t(BluetoothResponseCPP::flag_not_held)));
}

void BluetoothProtocol_SolaCito::on_characteristic_data_received(const std::string& uuid,
                                                                 const std::vector<uint8_t>& data) {
  if (uuid != characteristic_uuid) return;
  for (uint8_t byte : data) {
    line += char(byte);
    const size_t n = line.size();
    if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') {
      parse_line(line.substr(0, n - 2));
      line.clear();
    } else if (n >= max_line_size) {
      line.clear();
    }
  }
}

void BluetoothProtocol_SolaCito::parse_line(const std::string& text) {
  if (text.empty() || text[0] != 'B') return;
  const std::vector<std::string> fields = sola_fields(text, ' ');
  if (fields.size() != 5) return;
  std::set<char> digits;
  for (char c : fields[1]) {
    if (c >= '0' && c <= '9')
      digits.insert(c);
    else if (c != 'L')
      return;
  }
  const double number = parse_decimal(fields[2].c_str());
  DimensionFormat f;
  double mm = number;
  if (fields[3] == "mm") {
    f = tool_readings::millimetres(0);
  } else if (fields[3] == "cm") {
    f = tool_readings::centimetres(1);
    mm = number * 10;
  } else {
    return;
  }
  const char edge = fields[4].empty() ? '\0' : fields[4][0];
  if (edge != 'F' && edge != 'B') return;
  // Only the status "measured" (the digit 1) is a reading.
  if (digits != std::set<char>{'1'}) return;
  emit_response(make_value_response(UnitClass::Length, mm, f, 0,
                                    edge == 'F' ? BluetoothResponseCPP::origin_front : BluetoothResponseCPP::origin_back));
}
