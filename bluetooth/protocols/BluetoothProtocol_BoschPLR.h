#pragma once
// Bosch PLR laser measures (and the GLM 50 C) over the serial port profile:
// a 20-byte result frame per measurement, one or two values by its function
// code; fixed command frames only for models that take remote commands.

#include "bluetooth/protocol/BluetoothProtocol_RFCOMM.h"

class BluetoothProtocol_BoschPLR : public BluetoothProtocol_RFCOMM {
 public:
  // The size of a result frame in bytes.
  static constexpr int frame_size = 20;

  // remote_commands: whether the model takes command frames.
  explicit BluetoothProtocol_BoschPLR(bool remote_commands) : remote_commands_enabled(remote_commands) {}

  bool provides_dimension_format() const override { return false; }
  // Commands 0, 3 to 5, 7 to 14 and 17, only with remote commands on.
  bool supports_remote_command(BluetoothRemoteCommand command) const override;
  bool send_remote_command(BluetoothRemoteCommand command) override;
  // Writes the start frame, then calls done.
  void on_connected(std::function<void()> done) override;
  // Decodes every complete frame in the buffer.
  void on_data_received() override;

 private:
  const bool remote_commands_enabled;
};
