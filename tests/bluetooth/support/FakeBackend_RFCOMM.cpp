#include "bluetooth/support/FakeBackend_RFCOMM.h"

#include <algorithm>

FakeBackend_RFCOMM::~FakeBackend_RFCOMM() {
  if (protocol_) protocol_->set_backend(nullptr);
}

void FakeBackend_RFCOMM::set_protocol(const std::shared_ptr<BluetoothProtocol>& protocol) {
  if (protocol_) protocol_->set_backend(nullptr);
  protocol_ = std::dynamic_pointer_cast<BluetoothProtocol_RFCOMM>(protocol);
  if (protocol_) protocol_->set_backend(this);
}

void FakeBackend_RFCOMM::init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) {
  announce_state(Connecting);
  if (!protocol_) {
    announce_state(Disconnected);
    return;
  }
  protocol_->on_connected([this, on_done] {
    announce_state(Connected);
    if (on_done) on_done(nullptr);
  });
}

void FakeBackend_RFCOMM::disconnect() {
  ++disconnect_calls_;
  announce_state(Disconnecting);
}

int64_t FakeBackend_RFCOMM::write(const char* data, int length) {
  writes_.emplace_back(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + length);
  return length;
}

void FakeBackend_RFCOMM::play(const std::vector<uint8_t>& bytes) {
  std::vector<size_t> cuts;
  for (size_t at = chunk_size; at < bytes.size(); at += chunk_size) cuts.push_back(at);
  play_split(bytes, cuts);
}

void FakeBackend_RFCOMM::play_split(const std::vector<uint8_t>& bytes, const std::vector<size_t>& cuts) {
  if (!protocol_) return;
  size_t from = 0;
  for (size_t i = 0; i <= cuts.size(); ++i) {
    const size_t to = i < cuts.size() ? std::min(cuts[i], bytes.size()) : bytes.size();
    if (to < from) continue;
    protocol_->append_received_bytes(bytes.data() + from, int(to - from));
    from = to;
  }
}

std::vector<uint8_t> FakeBackend_RFCOMM::written_bytes() const {
  std::vector<uint8_t> all;
  for (const auto& w : writes_) all.insert(all.end(), w.begin(), w.end());
  return all;
}
