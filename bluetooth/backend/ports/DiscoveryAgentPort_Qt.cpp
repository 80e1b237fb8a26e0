#include "bluetooth/backend/ports/DiscoveryAgentPort_Qt.h"

DiscoveryAgentPort_Qt::DiscoveryAgentPort_Qt(QObject* parent)
    : DiscoveryAgentPort(parent), agent_(new QBluetoothDeviceDiscoveryAgent(this)) {
  connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &DiscoveryAgentPort::device_discovered,
          Qt::DirectConnection);
  connect(agent_, &QBluetoothDeviceDiscoveryAgent::finished, this, &DiscoveryAgentPort::finished,
          Qt::DirectConnection);
  connect(agent_, &QBluetoothDeviceDiscoveryAgent::canceled, this, &DiscoveryAgentPort::canceled,
          Qt::DirectConnection);
  connect(
      agent_, QOverload<QBluetoothDeviceDiscoveryAgent::Error>::of(&QBluetoothDeviceDiscoveryAgent::error), this,
      [this](QBluetoothDeviceDiscoveryAgent::Error e) { emit error(static_cast<int>(e)); }, Qt::DirectConnection);
}

DiscoveryAgentPort_Qt::~DiscoveryAgentPort_Qt() { agent_->disconnect(this); }

void DiscoveryAgentPort_Qt::set_le_discovery_timeout(int ms) { agent_->setLowEnergyDiscoveryTimeout(ms); }

void DiscoveryAgentPort_Qt::start() { agent_->start(); }

void DiscoveryAgentPort_Qt::stop() { agent_->stop(); }

QString DiscoveryAgentPort_Qt::error_string() const { return agent_->errorString(); }
