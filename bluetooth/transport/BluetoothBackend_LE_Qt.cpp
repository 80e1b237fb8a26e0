/*
 * Runs a Bluetooth LE connection as a chain of phases driven by controller and service reports:
 * connect, find services, read their details, then either start the protocol or, for a scan, close
 * the link again. One timer limits the whole set-up. Reads, writes and descriptor writes queue a
 * handler on their service, and the matching report takes it off. Incoming values reach the
 * protocol once their characteristic is enabled. A lost, failed or timed-out link ends in
 * onDeviceDisconnected, which lets go of the services, so handlers look a service up again before
 * using it.
 */
#include "bluetooth/transport/BluetoothBackend_LE_Qt.h"

#include <typeinfo>

#include <fmt/format.h>

#include "base/enums/EnumNames_Devices.h"
#include "base/logging/Logging.h"
#include "bluetooth/transport/VNError_BluetoothLE_Qt.h"
#include "bluetooth/protocol/BluetoothProtocol_LE.h"

namespace {

using Phase = BluetoothBackend_LE_Qt::ConnectionPhase;

// Qt's property bits and service codes the back end acts on.
constexpr unsigned le_property_notify = 0x10;
constexpr unsigned le_property_indicate = 0x20;
// Service states and service errors are separate value sets, so 3 is a state here and an error
// code below.
constexpr int le_service_discovered = 3;
constexpr int le_service_invalid = 0;
constexpr int le_service_write_error = 2;
constexpr int le_service_descriptor_write_error = 3;
constexpr int le_service_read_error = 5;
constexpr int le_controller_unconnected = 0;
constexpr int le_controller_closing = 5;

void log_le(const std::string& text) { log_info("BluetoothBackend_LE_Qt", Logging::Bluetooth, text); }

// A missing key logs an empty text.
std::string le_name(const NameTable& table, int value) {
  const auto it = table.find(value);
  return it == table.end() ? std::string() : it->second;
}

// The form without braces is the key under which characteristics are stored and looked up; braced
// serves the log.
std::string uuid_text(const QBluetoothUuid& uuid) {
  QString text = uuid.toString();
  text.remove('{').remove('}');
  return text.toStdString();
}

std::string braced(const QBluetoothUuid& uuid) { return uuid.toString().toStdString(); }

// The table follows the numeric order of the phases, starting at 1: the first four count as
// Connecting, the fifth as Connected, the sixth as Disconnecting. A value outside, such as 0,
// means Disconnected. Adding or moving a phase means changing this table and the limit of 6.
BluetoothBackend::State state_of(Phase phase) {
  static const BluetoothBackend::State derived[] = {
      BluetoothBackend::Connecting, BluetoothBackend::Connecting, BluetoothBackend::Connecting,
      BluetoothBackend::Connecting, BluetoothBackend::Connected,  BluetoothBackend::Disconnecting};
  const auto index = static_cast<int>(phase) - 1;
  if (index < 0 || index >= 6) return BluetoothBackend::Disconnected;
  return derived[index];
}

VNErrorPtr le_error(const std::string& detail) { return std::make_shared<VNError_BluetoothLE_Qt>(detail); }

}  // namespace

BluetoothBackend_LE_Qt::BluetoothBackend_LE_Qt(QObject* parent, const QBluetoothDeviceInfo& device)
    : BluetoothBackend_LE_Qt(parent, device, LEControllerPort::get_maker()) {}

BluetoothBackend_LE_Qt::BluetoothBackend_LE_Qt(QObject* parent, const QBluetoothDeviceInfo& device,
                                               const LEControllerPort::Maker& make_controller)
    : QObject(parent), controller_(make_controller(this, device)) {
  // Controller reports are queued, so their handlers run from the event loop and not from inside
  // the controller call that caused them.
  connect(controller_, &LEControllerPort::error, this, [this](int e) { onControllerError(e); }, Qt::QueuedConnection);
  connect(controller_, &LEControllerPort::connected, this, [this] { onDeviceConnected(); }, Qt::QueuedConnection);
  connect(controller_, &LEControllerPort::disconnected, this, [this] { onDeviceDisconnected(); },
          Qt::QueuedConnection);
  connect(controller_, &LEControllerPort::state_changed, this, [this](int s) { onControllerStateChanged(s); },
          Qt::QueuedConnection);
  connect(controller_, &LEControllerPort::discovery_finished, this, [this] { onLEServiceDiscoveryDone(); },
          Qt::QueuedConnection);
  setup_timer_.setSingleShot(true);
  connect(&setup_timer_, &QTimer::timeout, this, [this] { on_setup_timeout(); });
}

BluetoothBackend_LE_Qt::~BluetoothBackend_LE_Qt() {
  setup_timer_.stop();
  // No report of the controller or a service may reach the members being destroyed.
  for (auto& entry : services_) entry->service->disconnect(this);
  controller_->disconnect(this);
  pending_services_.clear();
  for (auto& c : characteristics_) c.service = nullptr;
  services_.clear();
  delete controller_;
  controller_ = nullptr;
}

BluetoothBackend::State BluetoothBackend_LE_Qt::get_state() const { return state_of(phase_); }

// characteristics_ outlives the link until the next start_connection clears it, so the uuids of a
// finished scan can still be read here.
std::optional<std::vector<std::string>> BluetoothBackend_LE_Qt::get_characteristic_uuids() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (characteristics_.empty()) return std::nullopt;
  std::vector<std::string> uuids;
  for (const auto& c : characteristics_) uuids.push_back(c.uuid);
  return uuids;
}

// A protocol that is not an LE one leaves protocol_ null, and init_use_with_protocol then does
// nothing.
void BluetoothBackend_LE_Qt::set_protocol(const std::shared_ptr<BluetoothProtocol>& protocol) {
  protocol_ = std::dynamic_pointer_cast<BluetoothProtocol_LE>(protocol);
}

std::shared_ptr<BluetoothProtocol> BluetoothBackend_LE_Qt::get_protocol() const { return protocol_; }

void BluetoothBackend_LE_Qt::set_phase(ConnectionPhase phase) {
  if (phase == phase_) return;
  phase_ = phase;
  const State s = state_of(phase);
  // The set-up timer stops as soon as the set-up is over, whether it succeeded or not.
  if (s != Connecting) setup_timer_.stop();
  announce_state(s);
}

// Both connect modes start here. The timer is started once, and set_phase leaves it running
// through the phases that count as Connecting. The phase is set before connecting because
// onDeviceConnected ignores a report in any other phase.
void BluetoothBackend_LE_Qt::start_connection(ConnectMode mode) {
  characteristics_.clear();
  mode_ = mode;
  setup_timer_.start(setup_time_limit_);
  set_phase(Phase::ConnectingToDevice);
  log_le("QLowEnergyController::connectToDevice");
  controller_->connect_to_device();
}

// Needs a protocol set beforehand; without one nothing starts and on_done is not called. on_done
// runs with a null error once the protocol is ready, while set-up failures go to the error
// listeners.
void BluetoothBackend_LE_Qt::init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) {
  if (!protocol_) return;
  log_le("--- init_use_with_protocol");
  log_le(fmt::format("Bluetooth remote address: {}", controller_->remote_address().toStdString()));
  const BluetoothProtocol_LE& protocol = *protocol_;
  log_le(fmt::format("Protocol: {}", typeid(protocol).name()));
  std::lock_guard<std::recursive_mutex> guard(lock_);
  on_finished_ = nullptr;
  if (on_done) on_finished_ = [on_done] { on_done(nullptr); };
  start_connection(ConnectMode::UseWithProtocol);
}

// The argument of on_done is false in each case and does not tell the outcome. It runs when the
// link has ended, after a completed scan as well as after a failure, and get_characteristic_uuids
// then gives what was found.
void BluetoothBackend_LE_Qt::scan_for_characteristics(std::function<void(bool)> on_done) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  log_le("scan_for_characteristics");
  on_finished_ = nullptr;
  if (on_done) on_finished_ = [on_done] { on_done(false); };
  start_connection(ConnectMode::CharacteristicScan);
}

void BluetoothBackend_LE_Qt::onDeviceConnected() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  log_le("onDeviceConnected");
  // A report that arrives after the attempt was given up starts nothing.
  if (phase_ != Phase::ConnectingToDevice) return;
  set_phase(Phase::ScanningServices);
  log_le("Controller connected. Search services...");
  log_le("QLowEnergyController::discoverServices");
  controller_->discover_services();
}

void BluetoothBackend_LE_Qt::onLEServiceDiscoveryDone() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  log_le("onLEServiceDiscoveryDone");
  if (phase_ != Phase::ScanningServices) return;
  for (const QBluetoothUuid& uuid : controller_->service_uuids()) {
    log_le("QLowEnergyController::createServiceObject");
    std::unique_ptr<LEServicePort> service = controller_->create_service(uuid);
    // A service the controller gives no object for is left out and does not hold up the rest.
    if (!service) continue;
    LEServicePort* port = service.get();
    auto entry = std::make_unique<ServiceEntry>();
    entry->service = std::move(service);
    services_.push_back(std::move(entry));
    log_le(fmt::format("new service {}", braced(uuid)));
    // State reports are queued, so characteristics are collected after discover_details has
    // returned; errors and write completions are handled directly, inside the emitting call. The
    // captured port is a plain pointer that does not keep the service alive.
    connect(port, &LEServicePort::state_changed, this, [this, port](int s) { onServiceStateChanged(port, s); },
            Qt::QueuedConnection);
    connect(port, &LEServicePort::error, this, [this, port](int e) { on_service_error(port, e); },
            Qt::DirectConnection);
    connect(
        port, &LEServicePort::characteristic_read, this,
        [this, port](const QBluetoothUuid& c, const QByteArray& v) { on_read(port, c, v); }, Qt::AutoConnection);
    connect(
        port, &LEServicePort::characteristic_changed, this,
        [this, port](const QBluetoothUuid& c, const QByteArray& v) {
          onCharacteristicChanged(port, c, v, "onCharacteristicChanged");
        },
        Qt::AutoConnection);
    connect(
        port, &LEServicePort::characteristic_written, this,
        [this, port](const QBluetoothUuid& c, const QByteArray&) { on_written(port, c); }, Qt::DirectConnection);
    connect(
        port, &LEServicePort::descriptor_written, this,
        [this, port](const QBluetoothUuid& c, const QByteArray&) { on_descriptor_written(port, c); },
        Qt::DirectConnection);
  }
  phase_ = Phase::ScanningCharacteristics;  // directly: the announced state stays Connecting
  // All services are listed as pending before the first discovery starts, because an empty list is
  // the sign that the last one has finished.
  for (auto& entry : services_) {
    log_le(fmt::format("service {}", braced(entry->service->service_uuid())));
    entry->scan_state = ServiceScanState::Scanning;
    pending_services_.push_back(entry->service.get());
  }
  log_service_statuses();
  // A copy: a service may report from inside its call.
  const std::vector<LEServicePort*> pending = pending_services_;
  for (LEServicePort* service : pending) service->discover_details();
  log_le("all service detail discoveries started");
  log_service_statuses();
  // A device without services has nothing to wait for.
  if (services_.empty()) {
    log_le("all service details detected");
    onAllServiceDiscoveriesDone();
  }
}

void BluetoothBackend_LE_Qt::onServiceStateChanged(LEServicePort* service, int state) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  ServiceEntry* entry = find_service(service);
  if (entry == nullptr) return;  // the connection ended meanwhile
  log_le(fmt::format("onServiceStateChanged {}, service {}", le_name(enum_names::le_service_state_texts(), state),
                     braced(service->service_uuid())));
  auto drop_pending = [this, service] {
    pending_services_.erase(std::remove(pending_services_.begin(), pending_services_.end(), service),
                            pending_services_.end());
  };
  // Taken before the list changes: it lets the last service trigger the next step once, and keeps
  // a repeated discovered report from adding the same characteristics twice.
  const bool was_pending =
      std::find(pending_services_.begin(), pending_services_.end(), service) != pending_services_.end();
  if (state == le_service_discovered && was_pending) {
    for (const LEServicePort::Characteristic& c : service->characteristics()) {
      log_le(fmt::format("  characteristic: {}", braced(c.uuid)));
      characteristics_.push_back(CharacteristicEntry{service, c, uuid_text(c.uuid), false});
    }
    entry->scan_state = ServiceScanState::Ready;
    drop_pending();
  } else if (state == le_service_invalid && phase_ == Phase::ScanningCharacteristics) {
    // A service that became invalid counts as finished, without characteristics, so the others can
    // still complete the set-up.
    drop_pending();
    entry->scan_state = ServiceScanState::Error;
  }
  // With two services the first to finish leaves one pending; the second empties the list and
  // moves the connection on.
  if (pending_services_.empty() && was_pending) {
    log_le("all service details detected");
    onAllServiceDiscoveriesDone();
  }
  log_service_statuses();
}

void BluetoothBackend_LE_Qt::onAllServiceDiscoveriesDone() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (phase_ != Phase::ScanningCharacteristics) return;
  log_le("onAllServiceDiscoveriesDone");
  for (const auto& entry : services_) {
    log_le(fmt::format("service {} : {}", braced(entry->service->service_uuid()),
                       le_name(enum_names::service_discovery_state(), static_cast<int>(entry->scan_state))));
  }
  for (const auto& c : characteristics_) {
    log_le(fmt::format("{} / {}", c.service != nullptr ? braced(c.service->service_uuid()) : std::string(), c.uuid));
  }
  if (mode_ == ConnectMode::CharacteristicScan) {
    // Closing is set before the disconnect so that the unconnected report which follows is not
    // taken for a failed connection. The scan's callback waits for onDeviceDisconnected.
    set_phase(Phase::Closing);
    controller_->disconnect_from_device();
  } else if (mode_ == ConnectMode::UseWithProtocol) {
    set_phase(Phase::InitializingProtocol);
    if (!protocol_) return;
    // The protocol may keep this callback longer than the back end lives; the weak pointer tells
    // whether alive_, and with it this object, still exists.
    std::weak_ptr<int> alive = alive_;
    protocol_->init(this, [this, alive] {
      if (alive.expired()) return;
      on_protocol_ready();
    });
  }
}

void BluetoothBackend_LE_Qt::on_protocol_ready() {
  log_le("back from protocol initialization");
  // The link may have ended while the protocol was busy.
  if (phase_ != Phase::InitializingProtocol) return;
  set_phase(Phase::Ready);
  mode_ = ConnectMode::None;
  // The callback is moved out of the member before it runs, so it can start another connection and
  // set on_finished_ anew without being destroyed while running.
  std::function<void()> finished = std::move(on_finished_);
  on_finished_ = nullptr;
  if (finished) finished();
}

void BluetoothBackend_LE_Qt::onControllerStateChanged(int state) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  log_le("onControllerStateChanged");
  log_le(fmt::format("QLowEnergyController::stateChanged {}", le_name(enum_names::le_controller_state_texts(), state)));
  log_le(fmt::format("state: {} ({})", le_name(enum_names::bluetooth_backend_state(), static_cast<int>(phase_)),
                     static_cast<int>(phase_)));
  if (state == le_controller_unconnected) {
    // A link lost before Ready is reported as an error; one lost while Ready or Closing just ends.
    // The error goes out before onDeviceDisconnected, so listeners still see the Connecting state.
    if (phase_ == Phase::ConnectingToDevice || phase_ == Phase::ScanningServices ||
        phase_ == Phase::ScanningCharacteristics || phase_ == Phase::InitializingProtocol) {
      error_listeners().dispatch(le_error("connection failed"));
    }
    onDeviceDisconnected();
  } else if (state == le_controller_closing && phase_ != Phase::Disconnected) {
    // A link already given up is not closing again.
    set_phase(Phase::Closing);
  }
}

void BluetoothBackend_LE_Qt::onControllerError(int error) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  log_le("onControllerError");
  log_le(fmt::format("- QLowEnergyController::error: {}", le_name(enum_names::le_controller_error_texts(), error)));
  const std::string text = controller_->error_string().toStdString();
  log_le(fmt::format("- Cannot connect to remote device: {}", text));
  log_le(fmt::format("- error at state: {}", le_name(enum_names::le_controller_state_texts(), controller_->state())));
  // The controller may report errors while a link is being closed on purpose or after it was given
  // up; listeners are not told of those.
  if (phase_ == Phase::Disconnected || phase_ == Phase::Closing) {
    log_le("ignoring error during disconnect");
    return;
  }
  log_le("send error, disconnect device");
  pending_services_.clear();
  error_listeners().dispatch(le_error(text));
  // This leaves the phase at Disconnected, so an unconnected report that follows the error raises
  // no second one.
  onDeviceDisconnected();
}

void BluetoothBackend_LE_Qt::onDeviceDisconnected() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  log_le("onDeviceDisconnected");
  if (phase_ == Phase::Disconnected) {
    log_le("onDeviceDisconnected: was already disconnected");
    return;
  }
  // The phase changes first, so a nested or later call returns above and the clean-up runs once
  // per connection.
  set_phase(Phase::Disconnected);
  // The entries keep their uuids but lose their service, which makes find_entry refuse them from
  // now on.
  for (auto& c : characteristics_) c.service = nullptr;
  pending_services_.clear();
  // The handlers still waiting go with their services; a service may be
  // the sender of the report that got here, so it goes once control is back.
  for (auto& entry : services_) {
    // Ownership leaves the unique_ptr here, since clearing services_ would otherwise delete the
    // port at once.
    LEServicePort* port = entry->service.release();
    port->disconnect(this);
    port->setParent(this);  // gone with the back end at the latest
    port->deleteLater();
  }
  services_.clear();
  // Only a scan is completed by the end of the link; in the other mode on_finished_ runs from
  // on_protocol_ready.
  if (mode_ == ConnectMode::CharacteristicScan) {
    mode_ = ConnectMode::None;
    std::function<void()> finished = std::move(on_finished_);
    on_finished_ = nullptr;
    if (finished) finished();
  }
}

// The limit covers everything from connecting to the protocol's own initialization.
// onDeviceDisconnected is called without waiting for the controller, so the attempt ends even if
// no report comes.
void BluetoothBackend_LE_Qt::on_setup_timeout() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (get_state() != Connecting) return;
  log_le("set-up time limit reached");
  error_listeners().dispatch(le_error("timeout"));
  controller_->disconnect_from_device();
  onDeviceDisconnected();
}

void BluetoothBackend_LE_Qt::disconnect() {
  // Without a link no report would ever end Disconnecting.
  if (phase_ == Phase::Disconnected) return;
  // The qualified call asks the base class, not the override above, which follows phase_. phase_
  // itself stays as it is until the controller reports back.
  if (BluetoothBackend::get_state() != Disconnecting) announce_state(Disconnecting);
  log_le("QLowEnergyController::disconnectFromDevice");
  controller_->disconnect_from_device();
}

void BluetoothBackend_LE_Qt::log_service_statuses() {
  for (const auto& entry : services_) {
    log_le(fmt::format("service status: {} : {}", braced(entry->service->service_uuid()),
                       le_name(enum_names::le_service_state_texts(), entry->service->state())));
  }
  log_le(fmt::format("{} service details remaining", pending_services_.size()));
}

// Matches the exact text made by uuid_text. When two services share a characteristic uuid, the one
// found first is used. The result is also null after the link has ended, when the entry remains
// but its service is gone.
BluetoothBackend_LE_Qt::CharacteristicEntry* BluetoothBackend_LE_Qt::find_entry(const std::string& uuid) {
  for (auto& c : characteristics_) {
    if (c.uuid == uuid) return c.service != nullptr ? &c : nullptr;
  }
  return nullptr;
}

// service is only compared, never dereferenced, so a late report may bring a pointer whose service
// is already gone; the null result tells the handler to drop it.
BluetoothBackend_LE_Qt::ServiceEntry* BluetoothBackend_LE_Qt::find_service(LEServicePort* service) {
  for (auto& entry : services_) {
    if (entry->service.get() == service) return entry.get();
  }
  return nullptr;
}

void BluetoothBackend_LE_Qt::write_characteristic(const std::string& uuid, const std::vector<uint8_t>& data,
                                                  std::function<void(VNErrorPtr)> on_written) {
  CharacteristicEntry* c = find_entry(uuid);
  ServiceEntry* entry = c != nullptr ? find_service(c->service) : nullptr;
  // An unknown characteristic or an ended link returns here without running on_written.
  if (entry == nullptr) return;
  // The handler is queued before the write, because the completion is handled directly and may
  // come from inside the call. An empty handler is queued too, so that each report still takes the
  // entry of its own request.
  entry->writes.push_back(Pending{uuid, std::move(on_written), nullptr, false});
  entry->service->write_characteristic(
      c->characteristic.uuid, QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size())));
}

void BluetoothBackend_LE_Qt::read_characteristic(const std::string& uuid,
                                                 std::function<void(std::vector<uint8_t>)> on_read) {
  CharacteristicEntry* c = find_entry(uuid);
  ServiceEntry* entry = c != nullptr ? find_service(c->service) : nullptr;
  if (entry == nullptr) return;
  // The entry waits until the read's report takes it off; a read error on this service drops it
  // without a call.
  entry->reads.push_back(Pending{uuid, nullptr, std::move(on_read), false});
  entry->service->read_characteristic(c->characteristic.uuid);
}

void BluetoothBackend_LE_Qt::enable_notification_for_characteristic(const std::string& uuid,
                                                                    std::function<void(VNErrorPtr)> on_done) {
  enable(uuid, true, std::move(on_done));
}

void BluetoothBackend_LE_Qt::enable_indication_for_characteristic(const std::string& uuid,
                                                                  std::function<void(VNErrorPtr)> on_done) {
  enable(uuid, false, std::move(on_done));
}

// A characteristic that is absent or lacks the wanted property completes without an error, so a
// protocol's initialization can go on; a missing configuration descriptor is an error. Otherwise
// on_done waits for the descriptor write.
void BluetoothBackend_LE_Qt::enable(const std::string& uuid, bool notification, std::function<void(VNErrorPtr)> on_done) {
  log_le(fmt::format(notification ? "enable_notification_for_characteristic {}" : "enable_indication_for_characteristic {}",
                     uuid));
  CharacteristicEntry* c = find_entry(uuid);
  ServiceEntry* entry = c != nullptr ? find_service(c->service) : nullptr;
  if (c == nullptr || entry == nullptr) {
    log_le("no characteristic found");
    if (on_done) on_done(nullptr);
    return;
  }
  const unsigned wanted = notification ? le_property_notify : le_property_indicate;
  if ((c->characteristic.properties & wanted) == 0) {
    log_le(notification ? "no notification property" : "no indicate property");
    if (on_done) on_done(nullptr);
    return;
  }
  if (!c->characteristic.has_config_descriptor) {
    // Nothing to write to: the call would never complete.
    log_le("no configuration descriptor");
    if (on_done) on_done(le_error("no configuration descriptor"));
    return;
  }
  // From the first enable on, errors of this service are also logged.
  entry->logs_errors = true;
  LEServicePort* service = c->service;
  const QBluetoothUuid characteristic = c->characteristic.uuid;
  log_le(fmt::format("service state: {}", le_name(enum_names::le_service_state_texts(), service->state())));
  log_le("characteristic: valid");
  log_le(fmt::format("properties: {}", c->characteristic.properties));
  entry->descriptors.push_back(Pending{uuid, std::move(on_done), nullptr, notification});
  // The two bytes are little-endian: 0x0001 turns on notifications, 0x0002 indications. The
  // handler is already queued, as the completion may come from inside this call.
  service->write_config_descriptor(characteristic,
                                   notification ? QByteArray::fromHex("0100") : QByteArray::fromHex("0200"));
}

// Takes the oldest entry for the uuid, so two writes to one characteristic complete in the order
// they were made. The entry leaves the list before its callback runs, which lets the callback
// queue a new request.
std::optional<BluetoothBackend_LE_Qt::Pending> BluetoothBackend_LE_Qt::take_pending(std::vector<Pending>& list,
                                                                                    const std::string& uuid) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->uuid != uuid) continue;
    Pending p = std::move(*it);
    list.erase(it);
    return p;
  }
  return std::nullopt;
}

void BluetoothBackend_LE_Qt::on_written(LEServicePort* service, const QBluetoothUuid& characteristic) {
  ServiceEntry* entry = find_service(service);
  if (entry == nullptr) return;
  std::optional<Pending> p = take_pending(entry->writes, uuid_text(characteristic));
  // A report without a waiting entry, for example after an error dropped the handlers, is ignored.
  if (!p) return;
  log_le("data sent to characteristics");
  if (p->done) p->done(nullptr);
}

void BluetoothBackend_LE_Qt::on_read(LEServicePort* service, const QBluetoothUuid& characteristic,
                                     const QByteArray& value) {
  // The value goes first to the protocol, if the characteristic is enabled, and then to the reader
  // that asked for it. The protocol may end the connection meanwhile, so the service is looked up
  // after this call and not before.
  onCharacteristicChanged(service, characteristic, value, "onCharacteristicRead");
  ServiceEntry* entry = find_service(service);
  if (entry == nullptr) return;
  std::optional<Pending> p = take_pending(entry->reads, uuid_text(characteristic));
  if (p && p->on_read) p->on_read(std::vector<uint8_t>(value.begin(), value.end()));
}

void BluetoothBackend_LE_Qt::on_descriptor_written(LEServicePort* service, const QBluetoothUuid& characteristic) {
  ServiceEntry* entry = find_service(service);
  if (entry == nullptr) return;
  const std::string uuid = uuid_text(characteristic);
  std::optional<Pending> p = take_pending(entry->descriptors, uuid);
  if (!p) return;
  log_le("descriptor written");
  for (auto& c : characteristics_) {
    // Values pass to the protocol only from here on; the flag is set before the callback so that
    // it already holds when the callback runs.
    if (c.service == service && c.uuid == uuid) c.enabled = true;
  }
  if (p->done) p->done(nullptr);
}

void BluetoothBackend_LE_Qt::on_service_error(LEServicePort* service, int error) {
  std::unique_lock<std::recursive_mutex> guard(lock_);
  ServiceEntry* entry = find_service(service);
  if (entry == nullptr) return;
  const std::string text = le_name(enum_names::le_service_error_texts(), error);
  if (entry->logs_errors) log_le(fmt::format("QLowEnergyService::error(2) {}", text));
  // The device refused: the handlers of that kind on this service will hear nothing more.
  std::vector<Pending> dropped;
  // The swap empties the service's list before the callbacks run, so a callback can queue a new
  // request without disturbing the loop. Error codes other than these three drop nothing.
  if (error == le_service_write_error) dropped.swap(entry->writes);
  if (error == le_service_descriptor_write_error) dropped.swap(entry->descriptors);
  if (error == le_service_read_error) entry->reads.clear();  // a read's callback takes no error
  for (Pending& p : dropped) {
    if (p.done) p.done(le_error(text));
  }
}

void BluetoothBackend_LE_Qt::onCharacteristicChanged(LEServicePort* service, const QBluetoothUuid& characteristic,
                                                     const QByteArray& value, const char* what) {
  log_le(fmt::format("{}: {}", what, braced(characteristic)));
  for (const auto& c : characteristics_) {
    if (c.service != service || c.characteristic.uuid != characteristic) continue;
    if (c.enabled && protocol_) {
      // A copy, since the protocol may start a new connection during the call, which clears
      // characteristics_ and this entry with it. The loop must not go on after the call for the
      // same reason.
      const std::string uuid = c.uuid;
      protocol_->on_characteristic_data_received(uuid, std::vector<uint8_t>(value.begin(), value.end()));
    }
    return;
  }
}
