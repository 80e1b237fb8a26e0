#pragma once
// Leica DISTO meters over the serial port profile: text lines of 16-character
// words (distances, areas, tilt angles, device errors), each handled line
// confirmed with "cfm". Takes no remote commands.

#include <string>

#include "bluetooth/protocol/BluetoothProtocol_RFCOMM.h"

class BluetoothProtocol_Leica_D3a : public BluetoothProtocol_RFCOMM {
 public:
  // The most characters a line may hold; a longer one is dropped up to its
  // LF and confirmed never.
  static constexpr size_t max_line_size = 1024;

  bool provides_dimension_format() const override { return true; }
  // Writes the greeting, then calls done.
  void on_connected(std::function<void()> done) override;
  // Collects lines from the buffered bytes and empties the buffer.
  void on_data_received() override;

  // The characters received since the last LF, without CR.
  const std::string& get_line() const { return line; }

 protected:
  // Emits the line's values or its error; true when the line is confirmed.
  bool parse_line(const std::string& text);

 private:
  std::string line;
  bool discarding = false;  // dropping an over-long line up to its LF
};
