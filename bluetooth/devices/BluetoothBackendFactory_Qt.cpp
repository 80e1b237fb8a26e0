#include "bluetooth/devices/BluetoothBackendFactory_Qt.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QString>

#include "bluetooth/transport/BluetoothBackend_LE_Qt.h"
#include "bluetooth/transport/BluetoothBackend_RFCOMM_Qt.h"
#include "bluetooth/devices/BluetoothDeviceInfo.h"
#include "bluetooth/protocol/BluetoothProtocol_LE.h"
#include "bluetooth/protocol/BluetoothProtocol_RFCOMM.h"

BluetoothDeviceSelection make_bluetooth_device_selection(BluetoothDeviceID id, const QBluetoothDeviceInfo& device) {
  BluetoothDeviceSelection selection;
  selection.mac = device.address().toString().toUtf8().toStdString();
  selection.name = device.name().toUtf8().toStdString();
  selection.model = id;
  return selection;
}

std::shared_ptr<BluetoothBackend> create_bluetooth_backend_qt(QObject* parent, const BluetoothDeviceSelection& selection) {
  const QBluetoothAddress address(QString::fromStdString(selection.mac));
  QBluetoothDeviceInfo info(address, QString::fromStdString(selection.name), 0);
  std::shared_ptr<BluetoothProtocol> protocol = BluetoothDeviceInfo::create_protocol(selection.model);
  if (!protocol) return nullptr;
  std::shared_ptr<BluetoothBackend> backend;
  if (std::dynamic_pointer_cast<BluetoothProtocol_LE>(protocol)) {
    info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    backend = std::make_shared<BluetoothBackend_LE_Qt>(parent, info);
  } else if (std::dynamic_pointer_cast<BluetoothProtocol_RFCOMM>(protocol)) {
    backend = std::make_shared<BluetoothBackend_RFCOMM_Qt>(parent, address);
  } else {
    return nullptr;
  }
  backend->set_protocol(protocol);
  return backend;
}
