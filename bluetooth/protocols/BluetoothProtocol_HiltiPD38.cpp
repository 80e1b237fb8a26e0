#include "bluetooth/protocols/BluetoothProtocol_HiltiPD38.h"

#include "base/core/ByteDecoding.h"

namespace {

// The format of a unit code; false for a code the device is not known to send.
bool hilti_format(int unit, DimensionFormat& f) {
  switch (unit) {
    case 0x10:
      f.LengthTemplate = DimensionTemplate::LengthDecimalMetric;
      f.MetricLengthUnit = Unit(BaseUnit::Meter);
      f.NMetricLengthDecimals = 3;
      return true;
    case 0x12:
      f.LengthTemplate = DimensionTemplate::LengthDecimalMetric;
      f.MetricLengthUnit = Unit(BaseUnit::Meter, MetricPrefix::Milli);
      f.NMetricLengthDecimals = 0;
      return true;
    case 0x14:
    case 0x15:
      f.LengthTemplate = DimensionTemplate::LengthDecimalImperial;
      f.ImperialLengthUnit = Unit(BaseUnit::Foot);
      f.NImperialLengthDecimals = 2;
      return true;
    case 0x19:
      f.LengthTemplate = DimensionTemplate::LengthDecimalImperial;
      f.ImperialLengthUnit = Unit(BaseUnit::Inch);
      f.NImperialLengthDecimals = 1;
      return true;
    case 0x1A:
    case 0x1B:
      f.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
      f.MinImperialFraction = unit == 0x1A ? 8 : 16;
      f.ReduceImperialFractions = true;
      return true;
    default:
      return false;
  }
}

}  // namespace

void BluetoothProtocol_HiltiPD38::on_data_received() {
  // Taken out first: a listener's exception must not replay these bytes.
  const std::vector<uint8_t> bytes = receive_buffer();
  clear_receive_buffer();
  for (const uint8_t b : bytes) {
    switch (frame_state) {
      case 0:
        frame_state = b == 0x10 ? 1 : 0;
        break;
      case 1:
        frame_state = b == 0x23 ? 2 : b == 0x10 ? 1 : 0;
        break;
      case 2:
        frame_state = b == 0xCC ? 3 : 0;
        break;
      case 3:
        frame.push_back(b);
        frame_state = b == 0x10 ? 4 : 3;
        break;
      default:  // 4: after a 0x10 of the body
        if (b == 0x03) {
          frame.push_back(b);
          frame_state = 0;
          process_frame();
          continue;
        }
        // A doubled 0x10 stands for the one already kept.
        if (b != 0x10) frame.push_back(b);
        frame_state = 3;
        break;
    }
    // A frame whose end never comes must not grow without bound.
    if (frame.size() >= max_frame_size) {
      frame.clear();
      frame_state = 0;
    }
  }
}

void BluetoothProtocol_HiltiPD38::process_frame() {
  std::vector<uint8_t> complete;
  complete.swap(frame);
  if (complete.size() != 29 || complete[0] != 0x18) return;
  DimensionFormat f;
  if (!hilti_format(complete[9], f)) return;
  emit_response(make_value_response(UnitClass::Length, decode_float32_le_at(complete.data(), 1) * 1000, f));
}
