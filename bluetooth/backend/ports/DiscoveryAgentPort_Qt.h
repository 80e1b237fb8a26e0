#pragma once
// The agent port over a real QBluetoothDeviceDiscoveryAgent (a Qt child of the port).

#include <QBluetoothDeviceDiscoveryAgent>

#include "bluetooth/backend/ports/DiscoveryAgentPort.h"

class DiscoveryAgentPort_Qt : public DiscoveryAgentPort {
  Q_OBJECT

 public:
  explicit DiscoveryAgentPort_Qt(QObject* parent);
  ~DiscoveryAgentPort_Qt() override;

  void set_le_discovery_timeout(int ms) override;
  void start() override;
  void stop() override;
  QString error_string() const override;

 private:
  QBluetoothDeviceDiscoveryAgent* agent_;
};
