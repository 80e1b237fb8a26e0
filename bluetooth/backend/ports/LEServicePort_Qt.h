#pragma once
// The service port over a real QLowEnergyService, which it owns.

#include <memory>

#include <QLowEnergyService>

#include "bluetooth/backend/ports/LEServicePort.h"

class LEServicePort_Qt : public LEServicePort {
  Q_OBJECT

 public:
  // Takes service over.
  explicit LEServicePort_Qt(QLowEnergyService* service);
  ~LEServicePort_Qt() override;

  QBluetoothUuid service_uuid() const override;
  int state() const override;
  void discover_details() override;
  std::vector<Characteristic> characteristics() const override;
  void write_characteristic(const QBluetoothUuid& characteristic, const QByteArray& value) override;
  void read_characteristic(const QBluetoothUuid& characteristic) override;
  void write_config_descriptor(const QBluetoothUuid& characteristic, const QByteArray& value) override;

 private:
  std::unique_ptr<QLowEnergyService> service_;
};
