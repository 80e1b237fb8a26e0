#include "bluetooth/support/FakeLEController.h"

#include <algorithm>

namespace {

QBluetoothUuid fake_uuid(const std::string& text) { return QBluetoothUuid(QString::fromStdString(text)); }

std::string fake_uuid_text(const QBluetoothUuid& uuid) {
  QString t = uuid.toString();
  t.remove('{').remove('}');
  return t.toStdString();
}

}  // namespace

FakeLEController::FakeLEController(QObject* parent, std::vector<ServiceScript> services)
    : LEControllerPort(parent), script(std::move(services)) {}

FakeLEController::~FakeLEController() {
  for (FakeLEService* s : made_) {
    if (s != nullptr) s->owner_gone();
  }
}

void FakeLEController::set_state(int s) {
  if (s == state_) return;
  state_ = s;
  emit state_changed(s);
}

void FakeLEController::connect_to_device() {
  calls.push_back("connect");
  if (connecting == Answer::WithError) {
    emit error(connect_error);
    return;
  }
  if (connecting == Answer::Never) return;
  set_state(1);
  if (connecting == Answer::AtOnce) report_connected();
}

void FakeLEController::report_connected() {
  set_state(2);
  emit connected();
}

void FakeLEController::disconnect_from_device() {
  calls.push_back("disconnect");
  closing_asked_ = true;
  if (closing == Answer::AtOnce && state_ != 0) report_disconnected();
}

void FakeLEController::report_disconnected() {
  // Only a link closed from this side passes through closing.
  if (closing_asked_) set_state(5);
  closing_asked_ = false;
  set_state(0);
  emit disconnected();
}

void FakeLEController::discover_services() {
  calls.push_back("discover");
  set_state(3);
  if (discovery == Answer::AtOnce) report_discovery_finished();
  if (discovery == Answer::WithError) report_error(3);
}

void FakeLEController::report_discovery_finished() {
  set_state(4);
  emit discovery_finished();
}

void FakeLEController::report_error(int code) { emit error(code); }

QList<QBluetoothUuid> FakeLEController::service_uuids() const {
  QList<QBluetoothUuid> out;
  for (const auto& s : script) out.push_back(fake_uuid(s.uuid));
  return out;
}

std::unique_ptr<LEServicePort> FakeLEController::create_service(const QBluetoothUuid& uuid) {
  for (const auto& s : script) {
    if (fake_uuid(s.uuid) != uuid) continue;
    auto service = std::make_unique<FakeLEService>(this, s);
    made_.push_back(service.get());
    return service;
  }
  return nullptr;
}

bool FakeLEController::is_alive(FakeLEService* service) const {
  return std::find(made_.begin(), made_.end(), service) != made_.end();
}

void FakeLEController::forget(FakeLEService* service) { std::replace(made_.begin(), made_.end(), service, (FakeLEService*)nullptr); }

FakeLEService::FakeLEService(FakeLEController* owner, FakeLEController::ServiceScript s)
    : script(std::move(s)), owner_(owner) {}

FakeLEService::~FakeLEService() {
  if (owner_ != nullptr) owner_->forget(this);
}

QBluetoothUuid FakeLEService::service_uuid() const { return fake_uuid(script.uuid); }

void FakeLEService::set_state(int s) {
  state_ = s;
  emit state_changed(s);
}

void FakeLEService::discover_details() {
  calls.push_back("details");
  set_state(2);
  if (script.details == FakeLEController::Answer::AtOnce) report_details_discovered();
  if (script.details == FakeLEController::Answer::WithError) report_invalid();
}

void FakeLEService::report_details_discovered() {
  details_known_ = true;
  set_state(3);
}

void FakeLEService::report_invalid() { set_state(0); }

std::vector<LEServicePort::Characteristic> FakeLEService::characteristics() const {
  std::vector<Characteristic> out;
  if (!details_known_) return out;
  for (const auto& c : script.characteristics) out.push_back({fake_uuid(c.uuid), c.properties, c.has_config_descriptor});
  return out;
}

void FakeLEService::write_characteristic(const QBluetoothUuid& characteristic, const QByteArray& value) {
  const std::string uuid = fake_uuid_text(characteristic);
  calls.push_back("write " + uuid + " " + value.toHex().toStdString());
  if (script.writes == FakeLEController::Answer::AtOnce) report_written(uuid);
  if (script.writes == FakeLEController::Answer::WithError) report_error(2);
}

void FakeLEService::read_characteristic(const QBluetoothUuid& characteristic) {
  const std::string uuid = fake_uuid_text(characteristic);
  calls.push_back("read " + uuid);
  if (script.reads == FakeLEController::Answer::AtOnce) report_read(uuid, read_value);
  if (script.reads == FakeLEController::Answer::WithError) report_error(5);
}

void FakeLEService::write_config_descriptor(const QBluetoothUuid& characteristic, const QByteArray& value) {
  const std::string uuid = fake_uuid_text(characteristic);
  calls.push_back("descriptor " + uuid + " " + value.toHex().toStdString());
  if (script.descriptors == FakeLEController::Answer::AtOnce) report_descriptor_written(uuid);
  if (script.descriptors == FakeLEController::Answer::WithError) report_error(3);
}

void FakeLEService::report_written(const std::string& uuid) { emit characteristic_written(fake_uuid(uuid), QByteArray()); }

void FakeLEService::report_read(const std::string& uuid, const QByteArray& value) {
  emit characteristic_read(fake_uuid(uuid), value);
}

void FakeLEService::report_descriptor_written(const std::string& uuid) {
  emit descriptor_written(fake_uuid(uuid), QByteArray());
}

void FakeLEService::report_error(int code) { emit error(code); }

void FakeLEService::notify(const std::string& uuid, const QByteArray& value) {
  emit characteristic_changed(fake_uuid(uuid), value);
}
