#pragma once
// The base of the tool models that talk over a serial byte stream: the
// receive buffer, the frame loop and the writes through the back end.

#include <cstdint>
#include <functional>
#include <vector>

#include "bluetooth/protocol/BluetoothProtocol.h"

class BluetoothBackend_RFCOMM;

class BluetoothProtocol_RFCOMM : public BluetoothProtocol {
 public:
  // Answers of a frame check given to parse_frames.
  enum FrameCheck : int {
    frame_garbage = 0,     // the first byte cannot start a frame
    frame_complete = 1,    // a whole frame starts at offset 0
    frame_incomplete = 2,  // the frame at offset 0 needs more bytes
  };
  using Check = std::function<int(const uint8_t* data, int size)>;

  ~BluetoothProtocol_RFCOMM() override;
  // Called when the socket is connected; the back end announces Connected
  // when done runs. Default: done at once.
  virtual void on_connected(std::function<void()> done);
  // The service to connect to: the serial port profile.
  virtual const char* get_service_uuid() const;
  // Called after bytes were appended to the receive buffer. Default: nothing.
  virtual void on_data_received();

  // Appends size bytes to the receive buffer, then calls on_data_received.
  void append_received_bytes(const uint8_t* data, int size);
  // The frame loop: true when a complete frame starts the buffer. Garbage is
  // dropped a byte at a time; a check answering anything else is asked again
  // only when it shortened the buffer itself.
  bool parse_frames(const Check& check);
  // Removes the first n (0 .. size) bytes of the buffer.
  void consume(int n);
  // The bytes received and not yet consumed, oldest first.
  const std::vector<uint8_t>& receive_buffer() const { return receive_buffer_; }

  // Links the back end that writes go to (not owned; empty: none).
  void set_backend(BluetoothBackend_RFCOMM* backend) { backend_ = backend; }
  // The linked back end; empty when none.
  BluetoothBackend_RFCOMM* get_backend() const { return backend_; }

  // Passes the bytes to the back end; nothing without one.
  void write(const std::vector<uint8_t>& bytes);
  // Passes size bytes at data to the back end; nothing without one.
  void write(const uint8_t* data, int size);
  // Writes the characters of text without its terminating zero.
  void write_string(const char* text);

 protected:
  // Removes every byte from the receive buffer.
  void clear_receive_buffer() { receive_buffer_.clear(); }

 private:
  std::vector<uint8_t> receive_buffer_;
  BluetoothBackend_RFCOMM* backend_ = nullptr;
};
