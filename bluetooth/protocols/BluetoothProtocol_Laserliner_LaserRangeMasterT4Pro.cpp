#include "bluetooth/protocols/BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/core/StringUtils.h"
#include "bluetooth/protocols/ToolReadings.h"
#include "editcore/units/Dimension.h"

const char* const BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro::characteristic_uuid =
    "0000ffb2-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro::service_uuid =
    "0000ffb0-0000-1000-8000-00805f9b34fb";

namespace {

// The error number of an "MS:err" line: blanks, a sign, digits; 0 when the
// text holds no number that fits 32 bits.
int32_t t4_error_number(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return 0;
  errno = 0;
  const long long n = std::strtoll(text.c_str() + start, nullptr, 10);
  if (errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return 0;
  return int32_t(n);
}

bool t4_is_invalid_reading(const std::string& value) {
  if (value.compare(0, 4, "----") == 0) return true;
  const size_t from = !value.empty() && value[0] == '-' ? 1 : 0;
  for (size_t i = from; i < value.size(); ++i)
    if (!((value[i] >= '0' && value[i] <= '9') || value[i] == '.')) return true;
  return false;
}

// The fields of line between its ";"; a ";" at the very end opens none.
std::vector<std::string> t4_fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ';')
      fields.back() += line[i];
    else if (i + 1 < line.size())
      fields.emplace_back();
  }
  return fields;
}

}  // namespace

void BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro::on_characteristic_data_received(
    const std::string& uuid, const std::vector<uint8_t>& data) {
  if (uuid != characteristic_uuid) return;
  for (uint8_t byte : data) {
    line_buffer.push_back(char(byte));
    const size_t n = line_buffer.size();
    if (n >= 2 && line_buffer[n - 2] == '\r' && line_buffer[n - 1] == '\n') {
      if (!skipping_line) parse_line(std::string(line_buffer.begin(), line_buffer.end() - 2));
      line_buffer.clear();
      skipping_line = false;
    } else if (n >= max_line_size) {
      // A line this long is no line of the tool: drop it up to its end, but
      // keep a CR that may start the end.
      const bool cr = line_buffer.back() == '\r';
      line_buffer.clear();
      if (cr) line_buffer.push_back('\r');
      skipping_line = true;
    }
  }
}

void BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro::parse_line(const std::string& line) {
  if (line.size() <= 2 || line.compare(0, 3, "MS:") != 0) return;
  if (line.size() > 6 && line.compare(0, 6, "MS:err") == 0) {
    emit_response(make_device_error_response(t4_error_number(line.substr(6))));
    return;
  }
  const std::vector<std::string> fields = t4_fields(line);
  if (fields.size() != 5) return;
  const std::string& field0 = fields[0];
  const std::string value = field0.size() < 5 ? field0.substr(3) : field0.substr(3, field0.size() - 5);
  const std::string unit = field0.size() >= 2 ? field0.substr(field0.size() - 2) : std::string();
  const char c1 = fields[1].empty() ? '\0' : fields[1][0];
  const char c2 = fields[2].empty() ? '\0' : fields[2][0];
  if (t4_is_invalid_reading(value)) {
    ++invalid_count;
  } else {
    using namespace tool_readings;
    const double v = parse_decimal(value.c_str());
    if (c1 == '3') {
      DimensionFormat f;
      if (unit == "m ")
        f = square_metres(3);
      else if (unit == "ft" || unit == "in" || unit == "fi")
        f = square_feet(3);
      else
        return;
      pending_response.value = make_value_response(UnitClass::Area, v / 10 * 1000 * 1000, f).value;
    } else {
      DimensionFormat f;
      if (unit == "m ")
        f = metres(3);
      else if (unit == "ft")
        f = feet(3);
      else if (unit == "in")
        f = fractional_inches(32);
      else if (unit == "fi")
        f = feet_and_inches(32);
      pending_response.value = make_value_response(UnitClass::Length, v * 1000, f).value;
    }
    invalid_count = 0;
  }
  advance_sequence(c1, c2);
}

void BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro::advance_sequence(char c1, char c2) {
  const auto step = [this](int from) {
    if (sequence_state == from) {
      sequence_state = from + 1;
      release_check();
    } else {
      ++sequence_state;
    }
  };
  if (c1 == '5')
    step(1);
  else if (c1 == '1' || c1 == '3' || c1 == '6')
    step(2);
  else if (c1 == '2')
    step(3);
  else if (c1 == '0' && c2 == '4')
    release_check();
}

void BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro::release_check() {
  if (!pending_response.value || invalid_count > 3) return;
  const BluetoothResponseCPP response = pending_response;
  pending_response.value.reset();
  invalid_count = 0;
  sequence_state = 0;
  emit_response(response);
}
