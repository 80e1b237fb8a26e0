/*
 * Collects a byte stream and cuts it into frames for the models. Received bytes enter through
 * append_received_bytes, then on_data_received lets a model call parse_frames with its check, read
 * the frame at offset 0 and consume it. Writes go the other way, to the linked back end.
 */
#include "bluetooth/protocol/BluetoothProtocol_RFCOMM.h"

#include <algorithm>
#include <cstring>

#include "bluetooth/backend/BluetoothBackend_RFCOMM.h"

BluetoothProtocol_RFCOMM::~BluetoothProtocol_RFCOMM() = default;

void BluetoothProtocol_RFCOMM::on_connected(std::function<void()> done) {
  if (done) done();
}

const char* BluetoothProtocol_RFCOMM::get_service_uuid() const { return "00001101-0000-1000-8000-00805f9b34fb"; }

void BluetoothProtocol_RFCOMM::on_data_received() {}

void BluetoothProtocol_RFCOMM::append_received_bytes(const uint8_t* data, int size) {
  if (size > 0) receive_buffer_.insert(receive_buffer_.end(), data, data + size);
  // Runs even when nothing was appended, so an override must cope with an unchanged or empty
  // buffer.
  on_data_received();
}

bool BluetoothProtocol_RFCOMM::parse_frames(const Check& check) {
  for (;;) {
    const size_t before = receive_buffer_.size();
    const int result = check(receive_buffer_.data(), int(before));
    // The frame stays in the buffer: the caller must consume it before asking again, or the same
    // frame is found once more.
    if (result == frame_complete) return true;
    if (result == frame_incomplete) return false;
    if (result == frame_garbage) {
      // A check may only call the first byte garbage when there is one.
      if (receive_buffer_.empty()) return false;
      receive_buffer_.erase(receive_buffer_.begin());
      continue;
    }
    // Asking again is only progress when the check removed bytes itself;
    // otherwise it would answer the same for ever.
    if (receive_buffer_.size() >= before) return false;
  }
}

void BluetoothProtocol_RFCOMM::consume(int n) {
  if (n <= 0) return;
  // Capped so that a count beyond the end just empties the buffer: 40 with 36 bytes held removes
  // 36.
  const size_t count = std::min(size_t(n), receive_buffer_.size());
  receive_buffer_.erase(receive_buffer_.begin(), receive_buffer_.begin() + long(count));
}

void BluetoothProtocol_RFCOMM::write(const std::vector<uint8_t>& bytes) { write(bytes.data(), int(bytes.size())); }

void BluetoothProtocol_RFCOMM::write(const uint8_t* data, int size) {
  if (backend_ && size > 0) backend_->write(reinterpret_cast<const char*>(data), size);
}

void BluetoothProtocol_RFCOMM::write_string(const char* text) {
  write(reinterpret_cast<const uint8_t*>(text), int(std::strlen(text)));
}
