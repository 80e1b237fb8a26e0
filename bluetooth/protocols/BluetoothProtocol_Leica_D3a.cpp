#include "bluetooth/protocols/BluetoothProtocol_Leica_D3a.h"

#include <cmath>
#include <vector>

namespace {

bool leica_digits(const std::string& s, size_t from, size_t count) {
  for (size_t k = from; k < from + count; ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  return true;
}

uint32_t leica_number(const std::string& s, size_t from, size_t count) {
  uint32_t n = 0;
  for (size_t k = from; k < from + count; ++k) n = n * 10 + uint32_t(s[k] - '0');
  return n;
}

BluetoothResponseCPP leica_angle(int unit, uint32_t n) {
  DimensionFormat f;
  double value = n;
  if (unit == 1) {
    f.AngleTemplate = DimensionTemplate::AngleDecimalAny;
    f.AngleUnit = Unit(BaseUnit::Degrees);
    f.NAngleDegreeDecimals = 1;
    value = n / 100.0;
  } else if (unit == 3) {
    f.AngleTemplate = DimensionTemplate::AngleDecimalAny;
    f.AngleUnit = Unit(BaseUnit::SlopePercent);
    f.NAngleSlopeDecimals = 1;
    value = std::atan2(double(n), 10000.0) * 180.0 / 3.141592653589793;
  }
  return BluetoothProtocol::make_value_response(UnitClass::Angle, value, f);
}

void leica_metric_length(DimensionFormat& f, uint8_t decimals) {
  f.LengthTemplate = DimensionTemplate::LengthDecimalMetric;
  f.MetricLengthUnit = Unit(BaseUnit::Meter);
  f.NMetricLengthDecimals = decimals;
}

void leica_interleaved(DimensionFormat& f, uint16_t fraction) {
  f.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
  f.MinImperialFraction = fraction;
  f.ReduceImperialFractions = true;
}

// Feet, inches and fractions as FFIInn, summed in single precision as the device does.
double leica_interleaved_mm(uint32_t n, float fraction) {
  const float inches = 12.0f * float(n / 10000) + float((n / 100) % 100) + float(n % 100) / fraction;
  return double(inches) * 2.54 * 10;
}

BluetoothResponseCPP leica_distance(int unit, uint32_t n) {
  DimensionFormat f;
  double value = n;
  switch (unit) {
    case 0:
      leica_metric_length(f, 3);
      break;
    case 1:
      f.LengthTemplate = DimensionTemplate::LengthDecimalImperial;
      f.ImperialLengthUnit = Unit(BaseUnit::Foot);
      f.NImperialLengthDecimals = 2;
      value = n * 12 * 2.54 * 10 / 100;
      break;
    case 2:
      f.LengthTemplate = DimensionTemplate::LengthDecimalImperial;
      f.ImperialLengthUnit = Unit(BaseUnit::Inch);
      f.NImperialLengthDecimals = 1;
      value = n * 2.54;
      break;
    case 3:
      f.LengthTemplate = DimensionTemplate::LengthImperialFractionalInches;
      f.MinImperialFraction = 32;
      f.ReduceImperialFractions = true;
      value = ((n % 100) * 0.03125 + n / 100) * 2.54 * 10;
      break;
    case 5:
      leica_metric_length(f, 2);
      value = n * 10.0;
      break;
    case 6:
      leica_metric_length(f, 4);
      value = n / 10.0;
      break;
    case 8:
      leica_interleaved(f, 16);
      value = leica_interleaved_mm(n, 16.0f);
      break;
    case 9:
      leica_interleaved(f, 32);
      value = leica_interleaved_mm(n, 32.0f);
      break;
    default:
      break;
  }
  return BluetoothProtocol::make_value_response(UnitClass::Length, value, f);
}

BluetoothResponseCPP leica_area(int unit, uint32_t n) {
  DimensionFormat f;
  double value = n;
  if (unit == 0 || unit == 5) {
    f.AreaTemplate = DimensionTemplate::AreaDecimalMetric;
    f.MetricAreaUnit = Unit(BaseUnit::Meter2);
    f.NMetricAreaDecimals = unit == 0 ? 3 : 2;
    value = n * (unit == 0 ? 1000.0 : 10000.0);
  } else if (unit == 1) {
    f.AreaTemplate = DimensionTemplate::AreaDecimalImperial;
    f.ImperialAreaUnit = Unit(BaseUnit::Foot2);
    f.NImperialAreaDecimals = 2;
    value = n * 25.4 * 25.4 * 12 * 12 / 100;
  }
  return BluetoothProtocol::make_value_response(UnitClass::Area, value, f);
}

}  // namespace

void BluetoothProtocol_Leica_D3a::on_connected(std::function<void()> done) {
  write_string("N00N\r\n");
  if (done) done();
}

void BluetoothProtocol_Leica_D3a::on_data_received() {
  // Taken out first: a listener's exception must not replay these bytes.
  const std::vector<uint8_t> bytes = receive_buffer();
  clear_receive_buffer();
  for (const uint8_t b : bytes) {
    if (b == 0x0D) continue;
    if (b == 0x0A) {
      const bool dropped = discarding;
      discarding = false;
      std::string complete;
      complete.swap(line);
      if (!dropped && parse_line(complete)) write_string("cfm\r\n");
      continue;
    }
    if (discarding) continue;
    line.push_back(char(b));
    // A line whose LF never comes must not grow without bound.
    if (line.size() >= max_line_size) {
      line.clear();
      discarding = true;
    }
  }
}

bool BluetoothProtocol_Leica_D3a::parse_line(const std::string& text) {
  const size_t size = text.size();
  for (size_t i = 0; i < size; i += 16) {
    const char c = text[i];
    if (c == '?') return false;
    if (c == '@') {
      // An error number that is cut off or not three digits still reports the error.
      const bool whole = i + 5 <= size && leica_digits(text, i + 2, 3);
      emit_response(make_device_error_response(whole ? int32_t(leica_number(text, i + 2, 3)) : 0));
      return false;
    }
    if (c < '0' || c > '9') continue;
    // A value word needs 15 characters, all its digit places digits.
    if (i + 15 > size || !leica_digits(text, i, 2) || !leica_digits(text, i + 5, 1) || !leica_digits(text, i + 7, 8))
      continue;
    const uint32_t index = leica_number(text, i, 2);
    const int unit = text[i + 5] - '0';
    const uint32_t n = leica_number(text, i + 7, 8);
    if (index == 22)
      emit_response(leica_angle(unit, n));
    else if (index == 31 && text[i + 2] == '.')
      emit_response(leica_distance(unit, n));
    else if (index == 31 && text[i + 2] == '4')
      emit_response(leica_area(unit, n));
  }
  return true;
}
