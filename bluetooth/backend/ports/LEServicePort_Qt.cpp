#include "bluetooth/backend/ports/LEServicePort_Qt.h"

#include <QLowEnergyCharacteristic>
#include <QLowEnergyDescriptor>

LEServicePort_Qt::LEServicePort_Qt(QLowEnergyService* service) : service_(service) {
  QLowEnergyService* s = service_.get();
  connect(
      s, &QLowEnergyService::stateChanged, this,
      [this](QLowEnergyService::ServiceState st) { emit state_changed(static_cast<int>(st)); }, Qt::DirectConnection);
  connect(
      s, QOverload<QLowEnergyService::ServiceError>::of(&QLowEnergyService::error), this,
      [this](QLowEnergyService::ServiceError e) { emit error(static_cast<int>(e)); }, Qt::DirectConnection);
  connect(
      s, &QLowEnergyService::characteristicRead, this,
      [this](const QLowEnergyCharacteristic& c, const QByteArray& v) { emit characteristic_read(c.uuid(), v); },
      Qt::DirectConnection);
  connect(
      s, &QLowEnergyService::characteristicChanged, this,
      [this](const QLowEnergyCharacteristic& c, const QByteArray& v) { emit characteristic_changed(c.uuid(), v); },
      Qt::DirectConnection);
  connect(
      s, &QLowEnergyService::characteristicWritten, this,
      [this](const QLowEnergyCharacteristic& c, const QByteArray& v) { emit characteristic_written(c.uuid(), v); },
      Qt::DirectConnection);
  connect(
      s, &QLowEnergyService::descriptorWritten, this,
      [this, s](const QLowEnergyDescriptor& d, const QByteArray& v) {
        // The characteristic whose descriptor this is.
        for (const QLowEnergyCharacteristic& c : s->characteristics()) {
          for (const QLowEnergyDescriptor& own : c.descriptors()) {
            if (own.handle() == d.handle()) {
              emit descriptor_written(c.uuid(), v);
              return;
            }
          }
        }
      },
      Qt::DirectConnection);
}

LEServicePort_Qt::~LEServicePort_Qt() { service_->disconnect(this); }

QBluetoothUuid LEServicePort_Qt::service_uuid() const { return service_->serviceUuid(); }

int LEServicePort_Qt::state() const { return static_cast<int>(service_->state()); }

void LEServicePort_Qt::discover_details() { service_->discoverDetails(); }

std::vector<LEServicePort::Characteristic> LEServicePort_Qt::characteristics() const {
  std::vector<Characteristic> out;
  for (const QLowEnergyCharacteristic& c : service_->characteristics()) {
    Characteristic info;
    info.uuid = c.uuid();
    info.properties = static_cast<unsigned>(c.properties());
    info.has_config_descriptor = c.descriptor(QBluetoothUuid::ClientCharacteristicConfiguration).isValid();
    out.push_back(info);
  }
  return out;
}

void LEServicePort_Qt::write_characteristic(const QBluetoothUuid& characteristic, const QByteArray& value) {
  service_->writeCharacteristic(service_->characteristic(characteristic), value, QLowEnergyService::WriteWithResponse);
}

void LEServicePort_Qt::read_characteristic(const QBluetoothUuid& characteristic) {
  service_->readCharacteristic(service_->characteristic(characteristic));
}

void LEServicePort_Qt::write_config_descriptor(const QBluetoothUuid& characteristic, const QByteArray& value) {
  const QLowEnergyDescriptor d =
      service_->characteristic(characteristic).descriptor(QBluetoothUuid::ClientCharacteristicConfiguration);
  service_->writeDescriptor(d, value);
}
