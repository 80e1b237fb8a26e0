#include "bluetooth/discovery/QScannedBluetoothDevice.h"

#include <cstdio>

#include <QMetaType>
#include <QRegularExpression>

#include "bluetooth/transport/BluetoothBackend_LE_Qt.h"

bool is_proper_device_name(const QString& name) {
  static const QRegularExpression address(
      "[0-9a-f][0-9a-f][-:][0-9a-f][0-9a-f][-:][0-9a-f][0-9a-f][-:][0-9a-f][0-9a-f][-:][0-9a-f][0-9a-f][-:][0-9a-f][0-9a-f]",
      QRegularExpression::CaseInsensitiveOption);
  return !address.match(name).hasMatch();
}

QScannedBluetoothDevice::QScannedBluetoothDevice(QObject* parent, const QBluetoothDeviceInfo& device)
    : QObject(parent), info(device) {
  qRegisterMetaType<VNErrorPtr>("VNErrorPtr");
  scan_info.address = info.address().toString().toStdString();
  if (is_proper_device_name(info.name())) scan_info.name = info.name().toStdString();
  const auto configurations = info.coreConfigurations();
  uint8_t transports = 0;
  if (configurations & QBluetoothDeviceInfo::BaseRateCoreConfiguration) transports |= ScannedDeviceInfo::transport_classic;
  if (configurations & QBluetoothDeviceInfo::LowEnergyCoreConfiguration) transports |= ScannedDeviceInfo::transport_le;
  scan_info.transports = transports;
  if (!(configurations & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
    scan_info.characteristic_uuids = std::vector<std::string>{};
}

// A running deep scan's back end goes with this object (a Qt child); its
// completion can no longer reach here.
QScannedBluetoothDevice::~QScannedBluetoothDevice() {
  if (deep_scan_backend != nullptr) {
    BluetoothBackend_LE_Qt* backend = deep_scan_backend;
    deep_scan_backend = nullptr;
    delete backend;
  }
}

void QScannedBluetoothDevice::start_deep_scan() { start_characteristics_scan(); }

void QScannedBluetoothDevice::start_characteristics_scan() {
  if (deep_scan_running != 0) return;
  if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) {
    scan_info.characteristic_uuids = std::vector<std::string>{};
    emit deep_scan_finished(nullptr);
    return;
  }
  auto* backend = new BluetoothBackend_LE_Qt(this, info);
  deep_scan_backend = backend;
  std::printf("start deep scan for %s\n", info.name().toStdString().c_str());
  std::fflush(stdout);
  deep_scan_running = 1;
  // The first error the back end reports during the scan goes with the end.
  auto error = std::make_shared<VNErrorPtr>();
  auto listener = std::make_shared<std::shared_ptr<BluetoothBackend::ErrorListeners::Listener>>();
  *listener = backend->error_listeners().subscribe([error](VNErrorPtr e) {
    if (!*error) *error = std::move(e);
  });
  backend->scan_for_characteristics([this, backend, error, listener](bool) {
    if (deep_scan_backend != backend) return;
    scan_info.characteristic_uuids = backend->get_characteristic_uuids();
    backend->deleteLater();
    deep_scan_backend = nullptr;
    deep_scan_running = 0;
    listener->reset();
    emit deep_scan_finished(*error);
  });
}
