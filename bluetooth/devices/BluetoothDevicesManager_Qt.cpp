#include "bluetooth/devices/BluetoothDevicesManager_Qt.h"

#include <QTimer>

#include "bluetooth/backend/BluetoothBackend.h"
#include "bluetooth/devices/BluetoothBackendFactory_Qt.h"

BluetoothDevicesManager_Qt::BluetoothDevicesManager_Qt(QObject* parent) : QObject(parent) {}

BluetoothDevicesManager_Qt::~BluetoothDevicesManager_Qt() { release_connection(); }

BluetoothDevicesManager::Connection BluetoothDevicesManager_Qt::create_backend(const BluetoothDeviceSelection& selection) {
  std::shared_ptr<BluetoothBackend> made = create_bluetooth_backend_qt(this, selection);
  if (!made) return {};
  return {made->get_protocol(), made};
}

void BluetoothDevicesManager_Qt::reconnect_later(int seconds) {
  QTimer::singleShot(seconds * 1000, this, [this] { on_reconnect_timer(); });
}
