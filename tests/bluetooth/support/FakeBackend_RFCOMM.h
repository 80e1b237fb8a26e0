#pragma once
// A serial back end without a link: the test connects it, plays the tool's
// bytes into the attached protocol and reads back what was written.

#include <cstdint>
#include <memory>
#include <vector>

#include "bluetooth/backend/BluetoothBackend_RFCOMM.h"
#include "bluetooth/protocol/BluetoothProtocol_RFCOMM.h"

class FakeBackend_RFCOMM : public BluetoothBackend_RFCOMM {
 public:
  // The largest chunk a real serial read hands over.
  static constexpr size_t chunk_size = 100;

  ~FakeBackend_RFCOMM() override;
  // Keeps a serial protocol and links it to this back end; any other kind leaves none.
  void set_protocol(const std::shared_ptr<BluetoothProtocol>& protocol) override;
  std::shared_ptr<BluetoothProtocol> get_protocol() const override { return protocol_; }
  // Connecting, then the protocol's on_connected; Connected and on_done when
  // it continues. Without a protocol the attempt falls back to Disconnected.
  void init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) override;
  // Announces Disconnecting; link_closed finishes it.
  void disconnect() override;
  // Records the bytes; returns their count.
  int64_t write(const char* data, int length) override;

  // The link closed: Disconnected.
  void link_closed() { announce_state(Disconnected); }
  // Hands bytes to the protocol in chunks of at most chunk_size.
  void play(const std::vector<uint8_t>& bytes);
  // Hands bytes to the protocol cut before each of the ascending offsets.
  void play_split(const std::vector<uint8_t>& bytes, const std::vector<size_t>& cuts);
  // Every write, in order.
  const std::vector<std::vector<uint8_t>>& get_writes() const { return writes_; }
  // All written bytes joined.
  std::vector<uint8_t> written_bytes() const;
  void clear_writes() { writes_.clear(); }
  // The times disconnect was called.
  int get_disconnect_calls() const { return disconnect_calls_; }

 private:
  std::shared_ptr<BluetoothProtocol_RFCOMM> protocol_;
  std::vector<std::vector<uint8_t>> writes_;
  int disconnect_calls_ = 0;
};
