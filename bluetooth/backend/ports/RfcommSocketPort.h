#pragma once
// The RFCOMM socket as the classic back end sees it: a small interface in
// front of QBluetoothSocket, so that tests can script a device. The Qt port
// only forwards; its signals are the socket's, unchanged and on its thread.

#include <cstdint>
#include <functional>

#include <QBluetoothAddress>
#include <QBluetoothUuid>
#include <QObject>
#include <QString>

class RfcommSocketPort : public QObject {
  Q_OBJECT

 public:
  // Makes a socket port with the given Qt parent.
  using Maker = std::function<RfcommSocketPort*(QObject* parent)>;

  explicit RfcommSocketPort(QObject* parent) : QObject(parent) {}
  ~RfcommSocketPort() override;

  // Starts connecting to the service uuid of the device at address (read and write).
  virtual void connect_to_service(const QBluetoothAddress& address, const QBluetoothUuid& uuid) = 0;
  // Closes the connection.
  virtual void disconnect_from_service() = 0;
  // Writes length bytes; the count taken, or -1.
  virtual int64_t write(const char* data, int64_t length) = 0;
  // Reads at most max_length bytes into data; the count read, 0 for none, -1 on failure.
  virtual int64_t read(char* data, int64_t max_length) = 0;
  // QBluetoothSocket::SocketState as a number.
  virtual int state() const = 0;
  // The platform's text of the last error.
  virtual QString error_string() const = 0;

  // The process-wide maker the back ends use; by default it makes the Qt port.
  static Maker get_maker();
  // Replaces the process-wide maker (empty: the Qt port again).
  static void set_maker(Maker maker);

 signals:
  void connected();
  void disconnected();
  // QBluetoothSocket::SocketState as a number.
  void state_changed(int state);
  // QBluetoothSocket::SocketError as a number.
  void error(int code);
  void ready_read();
};
