/*
 * Decodes fixed-size measurement frames from a serial stream and sends fixed command frames the
 * other way. Connecting writes one frame before done runs. Arriving bytes drive on_data_received,
 * where check_frame aligns the stream through parse_frames and each whole frame gives at most one
 * response. Remote commands are looked up by number in one table, which decides both support and
 * sending.
 */
#include "bluetooth/protocols/BluetoothProtocol_BoschGLM100.h"

#include <array>
#include <map>

#include "base/core/ByteDecoding.h"

namespace {

using Glm100Frame = std::array<uint8_t, 6>;

const Glm100Frame kGlm100ConnectFrame{0xC0, 0x50, 0x02, 0x40, 0x00, 0x2E};

const std::map<int32_t, Glm100Frame>& glm100_command_frames() {
  static const std::map<int32_t, Glm100Frame> frames{
      {0, {0xC0, 0x50, 0x02, 0x41, 0x02, 0xBC}},  {3, {0xC0, 0x50, 0x02, 0xC1, 0x00, 0x72}},
      {4, {0xC0, 0x50, 0x02, 0xC1, 0x01, 0xD4}},  {5, {0xC0, 0x50, 0x02, 0xC1, 0x02, 0x98}},
      {6, {0xC0, 0x50, 0x02, 0xC1, 0x03, 0x3E}},  {8, {0xC0, 0x50, 0x02, 0xC6, 0x03, 0xF0}},
      {9, {0xC0, 0x50, 0x02, 0xC7, 0x03, 0x88}},  {10, {0xC0, 0x50, 0x02, 0xC8, 0x03, 0xCA}},
      {11, {0xC0, 0x50, 0x02, 0xC9, 0x03, 0xB2}}, {12, {0xC0, 0x50, 0x02, 0xCA, 0x03, 0x3A}},
      {13, {0xC0, 0x50, 0x02, 0xC2, 0x03, 0xB6}}, {14, {0xC0, 0x50, 0x02, 0xC3, 0x03, 0xCE}},
      {15, {0xC0, 0x50, 0x02, 0xC4, 0x08, 0xA8}}, {16, {0xC0, 0x50, 0x02, 0xC4, 0x00, 0x4C}},
  };
  return frames;
}

}  // namespace

bool BluetoothProtocol_BoschGLM100::supports_remote_command(BluetoothRemoteCommand command) const {
  return glm100_command_frames().count(command) != 0;
}

bool BluetoothProtocol_BoschGLM100::send_remote_command(BluetoothRemoteCommand command) {
  auto it = glm100_command_frames().find(command);
  if (it == glm100_command_frames().end()) return false;
  write(it->second.data(), int(it->second.size()));
  return true;
}

void BluetoothProtocol_BoschGLM100::on_connected(std::function<void()> done) {
  write(kGlm100ConnectFrame.data(), int(kGlm100ConnectFrame.size()));
  if (done) done();
}

int BluetoothProtocol_BoschGLM100::check_frame(const uint8_t* data, int size) {
  // The verdict needs both header bytes, so a lone byte waits even when it could not start a
  // frame.
  if (size < 2) return frame_incomplete;
  if (data[0] != 0x00 && data[0] != 0x50) return frame_garbage;
  if (data[1] != 0x21) return frame_garbage;
  return size < frame_size ? frame_incomplete : frame_complete;
}

void BluetoothProtocol_BoschGLM100::on_data_received() {
  // Every complete frame now: one left waiting would arrive a measurement late.
  while (parse_frames(check_frame)) {
    // Points into the receive buffer, so every field must be read before consume shifts the bytes
    // beneath it.
    const uint8_t* f = receive_buffer().data();
    // Big-endian: 3F C0 00 00 is 1.5, which goes out as 1500 mm for a length, 1500000 square
    // millimetres for an area or 1.5 degrees for an angle.
    const double value = decode_float32_be(f[18], f[19], f[20], f[21]);
    const int type = f[2] & 0x0F;
    const int32_t origin = origin_of_bosch_reference(f[3]);
    // Taken out first, so that a listener's exception leaves no frame behind.
    consume(frame_size);
    // A zero gives no response whatever the type; the frame is already consumed, so the loop goes
    // on to the next one.
    if (value == 0) continue;
    if (type == 1)
      emit_response(make_value_response(UnitClass::Length, value * 1000, DimensionFormat(), 0, origin));
    else if (type == 2)
      emit_response(make_value_response(UnitClass::Area, value * 1000 * 1000, DimensionFormat(), 0, origin));
    else if (type == 4)
      emit_response(make_value_response(UnitClass::Angle, value, DimensionFormat(), 0, origin));
  }
}
