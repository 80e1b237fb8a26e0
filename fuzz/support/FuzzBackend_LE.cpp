#include "support/FuzzBackend_LE.h"

FuzzBackend_LE::~FuzzBackend_LE() = default;

void FuzzBackend_LE::set_protocol(const std::shared_ptr<BluetoothProtocol>& protocol) {
  protocol_ = std::dynamic_pointer_cast<BluetoothProtocol_LE>(protocol);
}

void FuzzBackend_LE::init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) {
  announce_state(Connecting);
  if (!protocol_) return announce_state(Disconnected);
  protocol_->init(this, [this, on_done] {
    announce_state(Connected);
    if (on_done) on_done(nullptr);
  });
}

void FuzzBackend_LE::write_characteristic(const std::string&, const std::vector<uint8_t>&,
                                          std::function<void(VNErrorPtr)> on_written) {
  if (on_written) on_written(nullptr);
}

void FuzzBackend_LE::enable_indication_for_characteristic(const std::string&,
                                                          std::function<void(VNErrorPtr)> on_done) {
  if (on_done) on_done(nullptr);
}

void FuzzBackend_LE::enable_notification_for_characteristic(const std::string&,
                                                            std::function<void(VNErrorPtr)> on_done) {
  if (on_done) on_done(nullptr);
}

void FuzzBackend_LE::read_characteristic(const std::string& uuid, std::function<void(std::vector<uint8_t>)> on_read) {
  reads_.push_back({uuid, std::move(on_read)});
}

void FuzzBackend_LE::deliver(const std::string& uuid, const uint8_t* data, int size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (!reads_.empty()) {
    PendingRead read = std::move(reads_.front());
    reads_.pop_front();
    // As the real back end: the protocol sees the value, then the caller's completion.
    if (protocol_) protocol_->on_characteristic_data_received(read.uuid, bytes);
    if (read.on_read) read.on_read(bytes);
    return;
  }
  if (protocol_) protocol_->on_characteristic_data_received(uuid, bytes);
}
