#pragma once
// The program's devices manager: Qt back ends, children of the manager,
// and a Qt single-shot timer for the reconnection. Made and destroyed on
// the GUI thread.

#include <QObject>

#include "bluetooth/devices/BluetoothDevicesManager.h"

class BluetoothDevicesManager_Qt : public QObject, public BluetoothDevicesManager {
 public:
  // The manager's connect and disconnect, not QObject's.
  using BluetoothDevicesManager::connect;
  using BluetoothDevicesManager::disconnect;

  explicit BluetoothDevicesManager_Qt(QObject* parent = nullptr);
  // Lets the back end go before QObject deletes the children, so that a
  // back end is deleted once, by its shared pointer.
  ~BluetoothDevicesManager_Qt() override;

  // The Qt back end for selection with this manager as its parent, and its protocol.
  Connection create_backend(const BluetoothDeviceSelection& selection) override;
  // A single-shot timer of seconds; it ends with the manager.
  void reconnect_later(int seconds) override;
};
