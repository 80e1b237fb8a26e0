#include "bluetooth/backend/ports/RfcommSocketPort_Qt.h"

RfcommSocketPort_Qt::RfcommSocketPort_Qt(QObject* parent)
    : RfcommSocketPort(parent), socket_(new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol, this)) {
  connect(socket_, &QBluetoothSocket::connected, this, &RfcommSocketPort::connected, Qt::DirectConnection);
  connect(socket_, &QBluetoothSocket::disconnected, this, &RfcommSocketPort::disconnected, Qt::DirectConnection);
  connect(
      socket_, &QBluetoothSocket::stateChanged, this,
      [this](QBluetoothSocket::SocketState s) { emit state_changed(static_cast<int>(s)); }, Qt::DirectConnection);
  connect(
      socket_, QOverload<QBluetoothSocket::SocketError>::of(&QBluetoothSocket::error), this,
      [this](QBluetoothSocket::SocketError e) { emit error(static_cast<int>(e)); }, Qt::DirectConnection);
  connect(socket_, &QBluetoothSocket::readyRead, this, &RfcommSocketPort::ready_read, Qt::DirectConnection);
}

RfcommSocketPort_Qt::~RfcommSocketPort_Qt() {
  // The socket's last reports must not reach a half-destroyed port.
  socket_->disconnect(this);
}

void RfcommSocketPort_Qt::connect_to_service(const QBluetoothAddress& address, const QBluetoothUuid& uuid) {
  socket_->connectToService(address, uuid, QIODevice::ReadWrite);
}

void RfcommSocketPort_Qt::disconnect_from_service() { socket_->disconnectFromService(); }

int64_t RfcommSocketPort_Qt::write(const char* data, int64_t length) { return socket_->write(data, length); }

int64_t RfcommSocketPort_Qt::read(char* data, int64_t max_length) { return socket_->read(data, max_length); }

int RfcommSocketPort_Qt::state() const { return static_cast<int>(socket_->state()); }

QString RfcommSocketPort_Qt::error_string() const { return socket_->errorString(); }
