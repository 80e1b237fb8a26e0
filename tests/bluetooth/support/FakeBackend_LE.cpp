#include "bluetooth/support/FakeBackend_LE.h"

#include <algorithm>

#include "base/core/StringUtils.h"
#include "base/core/VNError_BluetoothError.h"

FakeBackend_LE::FakeBackend_LE(std::vector<Characteristic> characteristics)
    : characteristics_(std::move(characteristics)) {}

FakeBackend_LE::~FakeBackend_LE() = default;

void FakeBackend_LE::set_protocol(const std::shared_ptr<BluetoothProtocol>& protocol) {
  protocol_ = std::dynamic_pointer_cast<BluetoothProtocol_LE>(protocol);
}

void FakeBackend_LE::init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) {
  announce_state(Connecting);
  if (!protocol_) {
    announce_state(Disconnected);
    return;
  }
  discovered_ = std::vector<std::string>{};
  for (const auto& c : characteristics_) discovered_->push_back(c.uuid);
  protocol_->init(this, [this, on_done] {
    announce_state(Connected);
    if (on_done) on_done(nullptr);
  });
}

void FakeBackend_LE::disconnect() {
  ++disconnect_calls_;
  announce_state(Disconnecting);
}

const FakeBackend_LE::Characteristic* FakeBackend_LE::find(const std::string& uuid) const {
  for (const auto& c : characteristics_)
    if (c.uuid == uuid) return &c;
  return nullptr;
}

void FakeBackend_LE::complete(Operation op, std::function<void(VNErrorPtr)> action) {
  switch (completions_[int(op)]) {
    case Completion::AtOnce:
      action(nullptr);
      break;
    case Completion::Later:
      pending_.push_back([action] { action(nullptr); });
      break;
    case Completion::WithError:
      action(std::make_shared<VNError_BluetoothError>(0));
      break;
    case Completion::Never:
      break;
  }
}

void FakeBackend_LE::write_characteristic(const std::string& uuid, const std::vector<uint8_t>& data,
                                          std::function<void(VNErrorPtr)> on_written) {
  calls_.push_back("write " + uuid + " " + bytes_to_hex(data));
  written_.push_back(data);
  if (!find(uuid)) return;
  complete(Operation::Write, [on_written](VNErrorPtr error) {
    if (on_written) on_written(error);
  });
}

void FakeBackend_LE::read_characteristic(const std::string& uuid, std::function<void(std::vector<uint8_t>)> on_read) {
  calls_.push_back("read " + uuid);
  if (!find(uuid)) return;
  complete(Operation::Read, [this, uuid, on_read](VNErrorPtr error) {
    if (error) return;
    std::vector<uint8_t> value;
    for (const auto& v : read_values_)
      if (v.first == uuid) value = v.second;
    if (protocol_ && is_switched_on(uuid)) protocol_->on_characteristic_data_received(uuid, value);
    if (on_read) on_read(value);
  });
}

void FakeBackend_LE::enable(const std::string& uuid, bool indicate, std::function<void(VNErrorPtr)> on_done) {
  calls_.push_back((indicate ? "indicate " : "notify ") + uuid);
  const Characteristic* c = find(uuid);
  if (!c || !(indicate ? c->indicate : c->notify)) {
    if (on_done) on_done(nullptr);
    return;
  }
  complete(Operation::Enable, [this, uuid, on_done](VNErrorPtr error) {
    if (!error && !is_switched_on(uuid)) switched_on_.push_back(uuid);
    if (on_done) on_done(error);
  });
}

void FakeBackend_LE::enable_indication_for_characteristic(const std::string& uuid,
                                                          std::function<void(VNErrorPtr)> on_done) {
  enable(uuid, true, std::move(on_done));
}

void FakeBackend_LE::enable_notification_for_characteristic(const std::string& uuid,
                                                            std::function<void(VNErrorPtr)> on_done) {
  enable(uuid, false, std::move(on_done));
}

void FakeBackend_LE::set_completion(Operation op, Completion c) { completions_[int(op)] = c; }

void FakeBackend_LE::release_pending() {
  std::vector<std::function<void()>> now;
  now.swap(pending_);
  for (auto& f : now) f();
}

void FakeBackend_LE::notify(const std::string& uuid, const std::vector<uint8_t>& bytes) {
  if (protocol_ && is_switched_on(uuid)) protocol_->on_characteristic_data_received(uuid, bytes);
}

void FakeBackend_LE::set_read_value(const std::string& uuid, const std::vector<uint8_t>& bytes) {
  read_values_.emplace_back(uuid, bytes);
}

bool FakeBackend_LE::is_switched_on(const std::string& uuid) const {
  return std::find(switched_on_.begin(), switched_on_.end(), uuid) != switched_on_.end();
}
