#include "support/FuzzBackend_RFCOMM.h"

FuzzBackend_RFCOMM::~FuzzBackend_RFCOMM() {
  if (protocol_) protocol_->set_backend(nullptr);
}

void FuzzBackend_RFCOMM::set_protocol(const std::shared_ptr<BluetoothProtocol>& protocol) {
  if (protocol_) protocol_->set_backend(nullptr);
  protocol_ = std::dynamic_pointer_cast<BluetoothProtocol_RFCOMM>(protocol);
  if (protocol_) protocol_->set_backend(this);
}

void FuzzBackend_RFCOMM::init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) {
  announce_state(Connecting);
  if (!protocol_) return announce_state(Disconnected);
  protocol_->on_connected([this, on_done] {
    announce_state(Connected);
    if (on_done) on_done(nullptr);
  });
}

void FuzzBackend_RFCOMM::deliver(const uint8_t* data, int size) {
  if (protocol_) protocol_->append_received_bytes(data, size);
}
