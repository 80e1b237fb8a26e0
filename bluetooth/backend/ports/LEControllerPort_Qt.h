#pragma once
// The controller port over a real QLowEnergyController (a Qt child of the port).

#include <QLowEnergyController>

#include "bluetooth/backend/ports/LEControllerPort.h"

class LEControllerPort_Qt : public LEControllerPort {
  Q_OBJECT

 public:
  LEControllerPort_Qt(QObject* parent, const QBluetoothDeviceInfo& device);
  ~LEControllerPort_Qt() override;

  void connect_to_device() override;
  void disconnect_from_device() override;
  void discover_services() override;
  QList<QBluetoothUuid> service_uuids() const override;
  std::unique_ptr<LEServicePort> create_service(const QBluetoothUuid& uuid) override;
  QString remote_address() const override;
  QString error_string() const override;
  int state() const override;

 private:
  QLowEnergyController* controller_;
};
