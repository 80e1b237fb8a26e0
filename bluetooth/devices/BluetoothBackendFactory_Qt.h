#pragma once
// Turning a found device into the stored choice, and a stored choice into
// a Qt back end with the model's protocol attached.

#include <memory>

#include "library/prefs/BluetoothDeviceSelection.h"

class BluetoothBackend;
class QBluetoothDeviceInfo;
class QObject;

// The choice of device as model id: its address and name as UTF-8, no uuid.
BluetoothDeviceSelection make_bluetooth_device_selection(BluetoothDeviceID id, const QBluetoothDeviceInfo& device);

// An LE or RFCOMM back end with parent as its Qt parent and the model's
// protocol attached; empty when the model has no protocol of either kind.
// The caller must let the pointer go before parent deletes its children.
std::shared_ptr<BluetoothBackend> create_bluetooth_backend_qt(QObject* parent, const BluetoothDeviceSelection& selection);
