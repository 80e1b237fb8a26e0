#include "bluetooth/backend/ports/LEControllerPort_Qt.h"

#include "bluetooth/backend/ports/LEServicePort_Qt.h"

LEControllerPort_Qt::LEControllerPort_Qt(QObject* parent, const QBluetoothDeviceInfo& device)
    : LEControllerPort(parent), controller_(QLowEnergyController::createCentral(device, this)) {
  connect(controller_, &QLowEnergyController::connected, this, &LEControllerPort::connected, Qt::DirectConnection);
  connect(controller_, &QLowEnergyController::disconnected, this, &LEControllerPort::disconnected,
          Qt::DirectConnection);
  connect(
      controller_, &QLowEnergyController::stateChanged, this,
      [this](QLowEnergyController::ControllerState s) { emit state_changed(static_cast<int>(s)); },
      Qt::DirectConnection);
  connect(
      controller_, QOverload<QLowEnergyController::Error>::of(&QLowEnergyController::error), this,
      [this](QLowEnergyController::Error e) { emit error(static_cast<int>(e)); }, Qt::DirectConnection);
  connect(controller_, &QLowEnergyController::discoveryFinished, this, &LEControllerPort::discovery_finished,
          Qt::DirectConnection);
}

LEControllerPort_Qt::~LEControllerPort_Qt() {
  // The controller's last reports must not reach a half-destroyed port.
  controller_->disconnect(this);
}

void LEControllerPort_Qt::connect_to_device() { controller_->connectToDevice(); }

void LEControllerPort_Qt::disconnect_from_device() { controller_->disconnectFromDevice(); }

void LEControllerPort_Qt::discover_services() { controller_->discoverServices(); }

QList<QBluetoothUuid> LEControllerPort_Qt::service_uuids() const { return controller_->services(); }

std::unique_ptr<LEServicePort> LEControllerPort_Qt::create_service(const QBluetoothUuid& uuid) {
  QLowEnergyService* service = controller_->createServiceObject(uuid, nullptr);
  if (service == nullptr) return nullptr;
  return std::make_unique<LEServicePort_Qt>(service);
}

QString LEControllerPort_Qt::remote_address() const { return controller_->remoteAddress().toString(); }

QString LEControllerPort_Qt::error_string() const { return controller_->errorString(); }

int LEControllerPort_Qt::state() const { return static_cast<int>(controller_->state()); }
