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

void FuzzBackend_LE::deliver(const std::string& uuid, const uint8_t* data, int size) {
  if (protocol_) protocol_->on_characteristic_data_received(uuid, std::vector<uint8_t>(data, data + size));
}
