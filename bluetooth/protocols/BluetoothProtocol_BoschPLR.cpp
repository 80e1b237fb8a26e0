/*
 * Talks to a meter over a serial stream, with outgoing frames kept as hexadecimal text and turned
 * into bytes when written. Connecting sends the start frame, then calls done. Arriving bytes are
 * aligned on the C0 55 header by a loop of its own instead of parse_frames, and each whole frame
 * gives up to two responses, chosen by its function number. Remote commands also depend on the
 * remote_commands_enabled switch.
 */
#include "bluetooth/protocols/BluetoothProtocol_BoschPLR.h"

#include <map>
#include <string>
#include <vector>

#include "base/core/ByteDecoding.h"

namespace {

// The frames are written down as the tool's documentation spells them.
const std::map<int32_t, const char*>& plr_command_frames() {
  static const std::map<int32_t, const char*> frames{
      {0, "c05601001e"},    {3, "c05502f900c4"},  {4, "c05502f90162"},  {5, "c05502f9022e"},  {7, "c05502f101ee"},
      {8, "c05502f102a2"},  {9, "c05502f10a46"},  {10, "c05502f10be0"}, {11, "c05502f10d78"}, {12, "c05502f10f92"},
      {13, "c05502f1043a"}, {14, "c05502f10776"}, {17, "c05502f108ac"},
  };
  return frames;
}

const char* const kPlrStartFrame = "c0550201001a";

int plr_hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// The bytes of a constant hexadecimal text (an even count of hex digits).
std::vector<uint8_t> plr_frame_bytes(const char* hex) {
  std::vector<uint8_t> bytes;
  // The output's length serves as the read position: after n bytes the next pair sits at 2n and 2n
  // + 1, so "c056" gives C0 56.
  for (const std::string text(hex); bytes.size() * 2 + 1 < text.size();)
    bytes.push_back(uint8_t(plr_hex_value(text[bytes.size() * 2]) * 16 + plr_hex_value(text[bytes.size() * 2 + 1])));
  return bytes;
}

}  // namespace

bool BluetoothProtocol_BoschPLR::supports_remote_command(BluetoothRemoteCommand command) const {
  return remote_commands_enabled && plr_command_frames().count(command) != 0;
}

bool BluetoothProtocol_BoschPLR::send_remote_command(BluetoothRemoteCommand command) {
  if (!supports_remote_command(command)) return false;
  // The lookup with at cannot throw, since supports_remote_command has just found the key.
  write(plr_frame_bytes(plr_command_frames().at(command)));
  return true;
}

void BluetoothProtocol_BoschPLR::on_connected(std::function<void()> done) {
  write(plr_frame_bytes(kPlrStartFrame));
  if (done) done();
}

void BluetoothProtocol_BoschPLR::on_data_received() {
  while (receive_buffer().size() >= 2) {
    const uint8_t* f = receive_buffer().data();
    if (f[0] != 0xC0 || f[1] != 0x55) {
      // Drops a single byte, since the header may begin at the very next one: C0 C0 55 loses only
      // the first C0.
      consume(1);
      continue;
    }
    if (receive_buffer().size() < size_t(frame_size)) return;
    // The bytes are passed in reverse because the tool sends little-endian floats: 00 00 C0 3F at
    // offsets 7 to 10 is 1.5, so r1 becomes 1500.
    const double r1 = decode_float32_be(f[10], f[9], f[8], f[7]) * 1000;
    const double r3 = decode_float32_be(f[18], f[17], f[16], f[15]) * 1000;
    // The low two bits are not part of the number: 0x28 gives function 10.
    const int function = f[3] >> 2;
    // Taken out first, so that a listener's exception leaves no frame behind.
    consume(frame_size);
    const DimensionFormat format;
    switch (function) {
      case 1:
      case 2:
      case 16:
        emit_response(make_value_response(UnitClass::Length, r1, format));
        break;
      case 4:
        emit_response(make_value_response(UnitClass::Area, r1 * 1000, format));
        break;
      case 8:
        // Dividing undoes the factor of 1000 applied on reading, as angles are passed on in
        // degrees.
        emit_response(make_value_response(UnitClass::Angle, r1 / 1000, format, BluetoothResponseCPP::flag_supplementary));
        break;
      case 10:
      case 11:
      case 12:
      case 13:
        // One frame yields two values here, the length first, and both are marked as parts of one
        // measurement.
        emit_response(make_value_response(UnitClass::Length, r1, format, BluetoothResponseCPP::flag_supplementary));
        emit_response(make_value_response(UnitClass::Angle, r3 / 1000, format, BluetoothResponseCPP::flag_supplementary));
        break;
      default:
        break;
    }
  }
}
