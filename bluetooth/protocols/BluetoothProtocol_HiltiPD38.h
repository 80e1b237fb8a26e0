#pragma once
// The Hilti PD 38 over the serial port profile: byte-stuffed frames, of
// which the measurement frame carries a distance in metres and the unit the
// device shows. Nothing is written to the device.

#include <cstdint>
#include <vector>

#include "bluetooth/protocol/BluetoothProtocol_RFCOMM.h"

class BluetoothProtocol_HiltiPD38 : public BluetoothProtocol_RFCOMM {
 public:
  // The most bytes a frame may collect; a longer one is dropped, and the
  // parser waits for a new start sequence.
  static constexpr size_t max_frame_size = 1024;

  bool provides_dimension_format() const override { return true; }
  // Runs every buffered byte through the frame syntax and empties the buffer.
  void on_data_received() override;

  // The frame being collected, stuffing undone.
  const std::vector<uint8_t>& get_frame() const { return frame; }

 protected:
  // Examines the complete frame, emits its value if it has one, and empties it.
  void process_frame();

 private:
  int frame_state = 0;  // 0 to 4: where in start sequence, body or end pair
  std::vector<uint8_t> frame;
};
