#include "bluetooth/discovery/BTDeviceDiscovery.h"

#include <cstdio>
#include <string>

#include "base/i18n/TranslationPool.h"
#include "bluetooth/discovery/QScannedBluetoothDevice.h"
#include "bluetooth/discovery/VNError_BluetoothDiscovery.h"

BTDeviceDiscovery::Device::~Device() = default;

bool BTDeviceDiscovery::Device::has_proper_name() const { return is_proper_device_name(scanned->get_info().name()); }

QString BTDeviceDiscovery::Device::get_display_name() const {
  return has_proper_name() ? scanned->get_info().name() : QString("?");
}

QString BTDeviceDiscovery::Device::get_address_string() const { return scanned->get_info().address().toString(); }

QString BTDeviceDiscovery::Device::get_model_text() const {
  switch (matched.match_result) {
    case BluetoothDeviceInfo::MatchResult::NeedsIdentification:
      return "(" + QString::fromStdString(translate("prefs:bluetooth:device-list:please-identify")) + ")";
    case BluetoothDeviceInfo::MatchResult::NoMatch:
      return "---";
    default:
      return QString::fromStdString(matched.vendor + " " + matched.model);
  }
}

void BTDeviceDiscovery::Device::update_catalogue_match() {
  const ScannedDeviceInfo info = scanned->get_scan_info();
  matched = BluetoothDeviceInfo::match_scanned_device(info);
}

BTDeviceDiscovery::BTDeviceDiscovery() : BTDeviceDiscovery(DiscoveryAgentPort::get_maker()) {}

BTDeviceDiscovery::BTDeviceDiscovery(const DiscoveryAgentPort::Maker& make_agent) : agent(make_agent(this)) {
  qRegisterMetaType<std::shared_ptr<BTDeviceDiscovery::Device>>("std::shared_ptr<BTDeviceDiscovery::Device>");
  qRegisterMetaType<VNErrorPtr>("VNErrorPtr");
  agent->set_le_discovery_timeout(le_discovery_timeout_ms);
  connect(agent, &DiscoveryAgentPort::device_discovered, this,
          [this](const QBluetoothDeviceInfo& info) { on_device_discovered(info); });
  connect(agent, &DiscoveryAgentPort::error, this, [this](int code) { on_discovery_error(code); });
  connect(agent, &DiscoveryAgentPort::finished, this, [this] { on_discovery_finished(); });
  connect(agent, &DiscoveryAgentPort::canceled, this, [this] { on_discovery_canceled(); });
}

BTDeviceDiscovery::~BTDeviceDiscovery() {
  // A cancel report of the stopped agent must not come out of a discovery being destroyed.
  agent->disconnect(this);
  stop_scan();
  delete agent;
  agent = nullptr;
}

void BTDeviceDiscovery::start_scan(int mode) {
  found_devices.clear();
  pending_devices.clear();
  scan_mode = mode;
  scanning = 1;
  agent->start();
}

void BTDeviceDiscovery::stop_scan() {
  if (scanning == 1) agent->stop();
  scanning = 0;
}

void BTDeviceDiscovery::on_device_discovered(const QBluetoothDeviceInfo& info) {
  auto device = std::make_shared<Device>();
  device->scanned = new QScannedBluetoothDevice(this, info);
  device->update_catalogue_match();
  emit device_discovered(device);
  found_devices.push_back(device);
}

void BTDeviceDiscovery::on_discovery_error(int code) {
  (void)code;
  auto error = std::make_shared<VNError_BluetoothDiscovery>(agent->error_string().toStdString());
  // The agent may report from inside start_scan: the signals wait for the event loop.
  QMetaObject::invokeMethod(
      this,
      [this, error] {
        emit scan_failed(error);
        emit scan_finished();
      },
      Qt::QueuedConnection);
}

void BTDeviceDiscovery::on_discovery_canceled() { emit scan_finished(); }

void BTDeviceDiscovery::on_discovery_finished() {
  if (scan_mode != 0) {
    emit scan_finished();
    return;
  }
  for (const auto& device : found_devices) {
    if (device->matched.id == BluetoothDeviceID{}) pending_devices.push_back(device);
  }
  deep_scan_next_device();
}

void BTDeviceDiscovery::deep_scan_next_device() {
  for (;;) {
    std::printf("%s\npending devices: %d\n", std::string(48, '-').c_str(), static_cast<int>(pending_devices.size()));
    std::fflush(stdout);
    if (pending_devices.empty()) {
      emit scan_finished();
      return;
    }
    std::shared_ptr<Device> device = pending_devices.back().lock();
    pending_devices.pop_back();
    if (!device) continue;
    deep_scan_device(device, [this](bool) { deep_scan_next_device(); });
    return;
  }
}

void BTDeviceDiscovery::deep_scan_device(const std::shared_ptr<Device>& device, std::function<void(bool)> next) {
  QScannedBluetoothDevice* scanned = device->scanned;
  std::weak_ptr<Device> weak = device;
  // Once, for this scan only; a classic-only device finishes from inside the call.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = connect(scanned, &QScannedBluetoothDevice::deep_scan_finished, this,
                        [this, weak, connection, next](VNErrorPtr) {
                          QObject::disconnect(*connection);
                          if (std::shared_ptr<Device> d = weak.lock()) {
                            d->update_catalogue_match();
                            emit device_info_changed(d);
                          }
                          next(true);
                        });
  scanned->start_deep_scan();
}
