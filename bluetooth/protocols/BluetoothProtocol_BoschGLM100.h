#pragma once
// The Bosch GLM 100 C over the serial port profile: one 36-byte frame per
// measurement (length, area or angle with the reference point), and fixed
// 6-byte command frames.

#include "bluetooth/protocol/BluetoothProtocol_RFCOMM.h"

class BluetoothProtocol_BoschGLM100 : public BluetoothProtocol_RFCOMM {
 public:
  // The size of a measurement frame in bytes.
  static constexpr int frame_size = 36;

  bool provides_dimension_format() const override { return false; }
  // Commands 0, 3 to 6 and 8 to 16.
  bool supports_remote_command(BluetoothRemoteCommand command) const override;
  bool send_remote_command(BluetoothRemoteCommand command) override;
  // Writes the connection frame, then calls done.
  void on_connected(std::function<void()> done) override;
  // Decodes every complete frame in the buffer.
  void on_data_received() override;

  // The frame test of the frame loop.
  static int check_frame(const uint8_t* data, int size);
};
