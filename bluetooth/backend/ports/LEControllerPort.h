#pragma once
// The LE controller (central role) as the LE back end sees it: a small
// interface in front of QLowEnergyController, so that tests can script a
// device. The Qt port only forwards; its signals are the controller's,
// unchanged and on its thread.

#include <functional>
#include <memory>

#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>
#include <QList>
#include <QObject>
#include <QString>

#include "bluetooth/backend/ports/LEServicePort.h"

class LEControllerPort : public QObject {
  Q_OBJECT

 public:
  // Makes a controller port for device with the given Qt parent.
  using Maker = std::function<LEControllerPort*(QObject* parent, const QBluetoothDeviceInfo& device)>;

  explicit LEControllerPort(QObject* parent) : QObject(parent) {}
  ~LEControllerPort() override;

  // Starts connecting to the device.
  virtual void connect_to_device() = 0;
  // Closes the link.
  virtual void disconnect_from_device() = 0;
  // Starts the discovery of the device's services.
  virtual void discover_services() = 0;
  // The UUIDs of the services found, in the controller's order.
  virtual QList<QBluetoothUuid> service_uuids() const = 0;
  // A new service port for uuid, owned by the caller; null when the controller cannot make one.
  virtual std::unique_ptr<LEServicePort> create_service(const QBluetoothUuid& uuid) = 0;
  // The device's address as text.
  virtual QString remote_address() const = 0;
  // The platform's text of the last error.
  virtual QString error_string() const = 0;
  // QLowEnergyController::ControllerState as a number (0 to 6).
  virtual int state() const = 0;

  // The process-wide maker the back ends use; by default it makes the Qt port.
  static Maker get_maker();
  // Replaces the process-wide maker (empty: the Qt port again).
  static void set_maker(Maker maker);

 signals:
  void connected();
  void disconnected();
  // QLowEnergyController::ControllerState as a number (0 to 6).
  void state_changed(int state);
  // QLowEnergyController::Error as a number (0 to 7).
  void error(int code);
  void discovery_finished();
};
