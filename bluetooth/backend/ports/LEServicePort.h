#pragma once
// One GATT service of a connected LE device as the LE back end sees it: a
// small interface in front of QLowEnergyService, so that tests can script a
// device. The Qt port only forwards; its signals are the service's,
// unchanged and on its thread.

#include <vector>

#include <QBluetoothUuid>
#include <QByteArray>
#include <QObject>

class LEServicePort : public QObject {
  Q_OBJECT

 public:
  // One characteristic of the service.
  struct Characteristic {
    QBluetoothUuid uuid;
    unsigned properties = 0;             // QLowEnergyCharacteristic::PropertyTypes bits
    bool has_config_descriptor = false;  // holds a Client Characteristic Configuration descriptor (0x2902)
  };

  explicit LEServicePort(QObject* parent = nullptr) : QObject(parent) {}
  ~LEServicePort() override;

  // The service's UUID.
  virtual QBluetoothUuid service_uuid() const = 0;
  // QLowEnergyService::ServiceState as a number (0 to 4).
  virtual int state() const = 0;
  // Starts the discovery of the characteristics.
  virtual void discover_details() = 0;
  // The characteristics known so far, in the service's order.
  virtual std::vector<Characteristic> characteristics() const = 0;
  // Writes value to the characteristic with a write that expects a response.
  virtual void write_characteristic(const QBluetoothUuid& characteristic, const QByteArray& value) = 0;
  // Asks the device for the characteristic's value.
  virtual void read_characteristic(const QBluetoothUuid& characteristic) = 0;
  // Writes value to the characteristic's configuration descriptor (0x2902).
  virtual void write_config_descriptor(const QBluetoothUuid& characteristic, const QByteArray& value) = 0;

 signals:
  // QLowEnergyService::ServiceState as a number.
  void state_changed(int state);
  // QLowEnergyService::ServiceError as a number.
  void error(int code);
  void characteristic_read(const QBluetoothUuid& characteristic, const QByteArray& value);
  void characteristic_changed(const QBluetoothUuid& characteristic, const QByteArray& value);
  void characteristic_written(const QBluetoothUuid& characteristic, const QByteArray& value);
  // The configuration descriptor of characteristic was written.
  void descriptor_written(const QBluetoothUuid& characteristic, const QByteArray& value);
};
