#pragma once
// One device that a Bluetooth scan reported, with what matching knows of
// it. An LE device can be deep-scanned: an LE back end connects, lists the
// GATT characteristics and closes the link again; deep_scan_finished tells
// the end, with the error the back end reported (empty when none).

#include <memory>

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QObject>
#include <QString>

#include "base/core/VNError.h"
#include "bluetooth/devices/ScannedDeviceInfo.h"

class BluetoothBackend_LE_Qt;

// True when name holds nowhere six hexadecimal pairs joined by "-" or ":"
// (in any letter case), which is how a device without a name shows its
// address. An empty name is proper.
bool is_proper_device_name(const QString& name);

class QScannedBluetoothDevice : public QObject {
  Q_OBJECT

 public:
  QScannedBluetoothDevice(QObject* parent, const QBluetoothDeviceInfo& info);
  ~QScannedBluetoothDevice() override;

  // The same as start_characteristics_scan.
  void start_deep_scan();
  // Lists the characteristics of an LE device (a classic-only device has
  // none, told before the call returns). Refused while a deep scan runs.
  void start_characteristics_scan();

  // The device as the agent reported it.
  const QBluetoothDeviceInfo& get_info() const { return info; }
  // What matching knows of the device.
  const ScannedDeviceInfo& get_scan_info() const { return scan_info; }
  // 1 while a deep scan runs, else 0.
  int32_t is_deep_scan_running() const { return deep_scan_running; }

 signals:
  void deep_scan_finished(VNErrorPtr error);

 private:
  int32_t deep_scan_running = 0;
  QBluetoothDeviceInfo info;
  ScannedDeviceInfo scan_info;
  BluetoothBackend_LE_Qt* deep_scan_backend = nullptr;  // a Qt child during a deep scan
};
