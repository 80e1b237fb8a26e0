/*
 * Turns 25-byte meter frames into length, area and angle responses for two transports. Each class
 * gathers bytes in its own way and cuts out one frame, then both use the same pair:
 * decode_cem_frame, which touches no protocol state, and emit_cem_frame_result, which calls the
 * listeners. Frames leave the buffer or queue before any listener runs. Lengths go out in
 * millimetres and areas in square millimetres; the frame's unit byte selects the display format
 * and, for unit 5 lengths, a rounding.
 */
#include "bluetooth/protocols/BluetoothProtocol_Cem.h"

#include <array>
#include <iostream>

#include "base/core/ByteDecoding.h"
#include "base/enums/EnumNames_Devices.h"
#include "bluetooth/backend/BluetoothBackend_LE.h"

namespace {

// The words 0xEFFFFFFE and 0xEFFFFFFF mark a field without a reading; unfiltered, they would come
// out as a length of some 4,000 km. Zero is not a marker and passes as a value.
bool cem_value_present(const uint8_t* frame, int pos) {
  const uint32_t word = decode_uint32_be_at(frame, pos);
  return word != 0xEFFFFFFEu && word != 0xEFFFFFFFu;
}

// The raw value is in millimetres whatever the unit code, so the code must not be used to scale
// it. Codes without a case of their own, 1 among them, are shown in metres.
BluetoothResponseCPP cem_length(uint32_t mm, int unit) {
  DimensionFormat f;
  double value = mm;
  switch (unit) {
    case 2:
      f.LengthTemplate = DimensionTemplate::LengthDecimalImperial;
      f.ImperialLengthUnit = Unit(BaseUnit::Inch);
      f.NImperialLengthDecimals = 1;
      break;
    case 3:
      f.LengthTemplate = DimensionTemplate::LengthImperialFractionalInches;
      f.MinImperialFraction = 16;
      f.ReduceImperialFractions = true;
      break;
    case 4:
      f.LengthTemplate = DimensionTemplate::LengthDecimalImperial;
      f.ImperialLengthUnit = Unit(BaseUnit::Foot);
      f.NImperialLengthDecimals = 3;
      break;
    case 5: {
      f.LengthTemplate = DimensionTemplate::LengthImperialInterleaved;
      f.MinImperialFraction = 16;
      f.ReduceImperialFractions = true;
      // The device shows whole sixteenths of an inch.
      const double sixteenths = double(int64_t(value * 16 / 25.4));
      // Converted back after the cut, so the value agrees with the display: 1000 mm is 629.92
      // sixteenths, cut to 629, and 998.5375 mm is passed on.
      value = sixteenths * 25.4 / 16;
      break;
    }
    default:
      f.LengthTemplate = DimensionTemplate::LengthDecimalMetric;
      f.MetricLengthUnit = Unit(BaseUnit::Meter);
      f.NMetricLengthDecimals = 3;
      break;
  }
  return BluetoothProtocol::make_value_response(UnitClass::Length, value, f);
}

BluetoothResponseCPP cem_area(uint32_t value, int unit) {
  DimensionFormat f;
  if (unit == 1) {
    f.AreaTemplate = DimensionTemplate::AreaDecimalMetric;
    f.MetricAreaUnit = Unit(BaseUnit::Meter2);
    f.NMetricAreaDecimals = 3;
  } else if (unit >= 2 && unit <= 5) {
    f.AreaTemplate = DimensionTemplate::AreaDecimalImperial;
    f.ImperialAreaUnit = Unit(BaseUnit::Foot2);
    f.NImperialAreaDecimals = 3;
  }
  // The raw count is in thousandths of a square metre, hence the factor 1000: 12345 means 12.345
  // square metres and becomes 12345000 square millimetres. A unit code outside 1 to 5 still gives
  // the value, in the default format.
  return BluetoothProtocol::make_value_response(UnitClass::Area, double(value) * 1000.0, f);
}

BluetoothResponseCPP cem_angle(uint32_t tenths) {
  DimensionFormat f;
  f.AngleTemplate = DimensionTemplate::AngleDecimalAny;
  f.AngleUnit = Unit(BaseUnit::Degrees);
  f.NAngleDegreeDecimals = 1;
  return BluetoothProtocol::make_value_response(UnitClass::Angle, double(tenths) / 10.0, f);
}

}  // namespace

// An error returns early with device_event alone set, so it never travels with a value. A mode
// without a case, or marked fields, leaves the result empty, and emitting that does nothing.
CemFrameResult decode_cem_frame(const uint8_t* frame) {
  CemFrameResult result;
  if (frame[0] != 0xD5 || frame[24] != 0x0D) {
    result.device_event = 0;
    return result;
  }
  if (frame[4] != 0) {
    std::cerr << "Error code: " << int(frame[4]) << "\n";
    result.device_event = 0;
    return result;
  }
  const int mode = frame[5];
  const int unit = frame[7];
  // Mode 8 can fill two results from one frame: the angle from bytes 8 to 11 here and a length
  // from bytes 20 to 23 below.
  if (mode == 8 && cem_value_present(frame, 8)) result.angle = cem_angle(decode_uint32_be_at(frame, 8));
  if (cem_value_present(frame, 20)) {
    const uint32_t value4 = decode_uint32_be_at(frame, 20);
    if (mode == 3)
      result.area = cem_area(value4, unit);
    else if (mode == 1 || mode == 5 || mode == 6 || mode == 7 || mode == 8)
      result.length = cem_length(value4, unit);
  }
  return result;
}

void emit_cem_frame_result(BluetoothProtocol& protocol, const CemFrameResult& result) {
  // Tests whether an event is present, not its value: the decoder's event code is 0 and must still
  // be dispatched.
  if (result.device_event) protocol.device_error_listeners().dispatch(*result.device_event);
  if (result.length) protocol.response_listeners().dispatch(*result.length);
  if (result.area) protocol.response_listeners().dispatch(*result.area);
  if (result.angle) protocol.response_listeners().dispatch(*result.angle);
}

bool BluetoothProtocol_CemIldm150::supports_remote_command(BluetoothRemoteCommand command) const {
  return command == trigger_measurement;
}

bool BluetoothProtocol_CemIldm150::send_remote_command(BluetoothRemoteCommand command) {
  if (command != trigger_measurement) return false;
  write(enum_names::cem_ildm150_remote_command());
  return true;
}

void BluetoothProtocol_CemIldm150::on_data_received() {
  // Checks the lead byte and the count only. A frame with a wrong end byte counts as complete
  // here, and decode_cem_frame then reports it as a device event.
  const auto check = [](const uint8_t* data, int size) {
    if (size == 0) return int(frame_incomplete);
    if (data[0] != 0xD5) return int(frame_garbage);
    return size < cem_frame_size ? int(frame_incomplete) : int(frame_complete);
  };
  // One delivery can hold several frames: with 60 bytes, two whole frames are decoded and the 10
  // bytes left wait for more data.
  do {
    if (!parse_frames(check)) return;
    std::array<uint8_t, cem_frame_size> frame;
    std::copy(receive_buffer().begin(), receive_buffer().begin() + cem_frame_size, frame.begin());
    // Taken out first, so that a listener's exception leaves no frame behind.
    consume(cem_frame_size);
    emit_cem_frame_result(*this, decode_cem_frame(frame.data()));
  } while (receive_buffer().size() >= size_t(cem_frame_size));
}

const char* const BluetoothProtocol_CemIldm80c::notify_characteristic_uuid = "0000fff2-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_CemIldm80c::write_characteristic_uuid = "0000fff1-0000-1000-8000-00805f9b34fb";
const char* const BluetoothProtocol_CemIldm80c::service_uuid = "0000fff0-0000-1000-8000-00805f9b34fb";

GattCharacteristicLists BluetoothProtocol_CemIldm80c::get_gatt_characteristics() {
  return {{{service_uuid, notify_characteristic_uuid}, {service_uuid, write_characteristic_uuid}}, {}};
}

bool BluetoothProtocol_CemIldm80c::supports_remote_command(BluetoothRemoteCommand command) const {
  return command == trigger_measurement;
}

bool BluetoothProtocol_CemIldm80c::send_remote_command(BluetoothRemoteCommand command) {
  if (command != trigger_measurement || !backend) return false;
  // The write's error is dropped, so true means the trigger was handed to the backend, not that
  // the meter took it.
  backend->write_characteristic(write_characteristic_uuid, enum_names::cem_ildm150_remote_command(), [](VNErrorPtr) {});
  return true;
}

void BluetoothProtocol_CemIldm80c::init(BluetoothBackend_LE* b, std::function<void()> done) {
  backend = b;
  if (!backend) return;
  backend->enable_notification_for_characteristic(notify_characteristic_uuid, [done](VNErrorPtr) {
    if (done) done();
  });
}

void BluetoothProtocol_CemIldm80c::on_characteristic_data_received(const std::string& uuid,
                                                                   const std::vector<uint8_t>& data) {
  if (uuid != notify_characteristic_uuid) return;
  receive_queue.insert(receive_queue.end(), data.begin(), data.end());
  // Every complete frame now: one left queued would arrive a measurement late.
  for (;;) {
    while (!receive_queue.empty() && receive_queue.front() != 0xD5) receive_queue.pop_front();
    if (receive_queue.size() < size_t(cem_frame_size)) return;
    // 0xD5 can also occur inside a frame. When the end byte does not fit, only this one byte is
    // dropped and the search resumes at the next 0xD5, so a real frame starting within these 25
    // bytes is kept.
    if (receive_queue[cem_frame_size - 1] != 0x0D) {
      receive_queue.pop_front();
      continue;
    }
    std::array<uint8_t, cem_frame_size> frame;
    std::copy(receive_queue.begin(), receive_queue.begin() + cem_frame_size, frame.begin());
    // Removed before the listeners run, so an exception from one cannot make the same frame be
    // decoded again.
    receive_queue.erase(receive_queue.begin(), receive_queue.begin() + cem_frame_size);
    emit_cem_frame_result(*this, decode_cem_frame(frame.data()));
  }
}
