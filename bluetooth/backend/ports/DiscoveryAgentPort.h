#pragma once
// The device discovery agent as the discovery sees it: a small interface in
// front of QBluetoothDeviceDiscoveryAgent, so that tests can script the
// devices around. The Qt port only forwards; its signals are the agent's,
// unchanged and on its thread.

#include <functional>

#include <QBluetoothDeviceInfo>
#include <QObject>
#include <QString>

class DiscoveryAgentPort : public QObject {
  Q_OBJECT

 public:
  // Makes an agent port with the given Qt parent.
  using Maker = std::function<DiscoveryAgentPort*(QObject* parent)>;

  explicit DiscoveryAgentPort(QObject* parent) : QObject(parent) {}
  ~DiscoveryAgentPort() override;

  // How long an LE discovery runs, in milliseconds.
  virtual void set_le_discovery_timeout(int ms) = 0;
  // Starts a discovery of every kind of device.
  virtual void start() = 0;
  // Stops the discovery.
  virtual void stop() = 0;
  // The platform's text of the last error.
  virtual QString error_string() const = 0;

  // The process-wide maker the discovery uses; by default it makes the Qt port.
  static Maker get_maker();
  // Replaces the process-wide maker (empty: the Qt port again).
  static void set_maker(Maker maker);

 signals:
  void device_discovered(const QBluetoothDeviceInfo& device);
  void finished();
  void canceled();
  // QBluetoothDeviceDiscoveryAgent::Error as a number.
  void error(int code);
};
