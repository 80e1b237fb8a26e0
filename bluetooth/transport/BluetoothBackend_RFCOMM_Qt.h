#pragma once
// The classic Bluetooth back end: an RFCOMM socket to one device address,
// driven by the socket's reports on the GUI thread. Received bytes go to the
// attached serial protocol in chunks of at most 100 bytes. Every socket
// error is posted on error_listeners; a set-up that does not reach
// Connected within the set-up time limit ends with the detail "timeout".

#include <chrono>
#include <functional>
#include <memory>

#include <QBluetoothAddress>
#include <QObject>
#include <QTimer>

#include "bluetooth/backend/BluetoothBackend_RFCOMM.h"
#include "bluetooth/backend/ports/RfcommSocketPort.h"

class BluetoothProtocol_RFCOMM;

class BluetoothBackend_RFCOMM_Qt : public QObject, public BluetoothBackend_RFCOMM {
 public:
  // The longest a set-up may take before it is given up.
  static constexpr std::chrono::milliseconds default_setup_time_limit{30000};
  // The largest chunk handed to the protocol, in bytes.
  static constexpr int read_chunk_size = 100;

  // Sockets come from the process-wide maker of RfcommSocketPort.
  BluetoothBackend_RFCOMM_Qt(QObject* parent, const QBluetoothAddress& address);
  // Sockets come from make_socket, one per connection attempt.
  BluetoothBackend_RFCOMM_Qt(QObject* parent, const QBluetoothAddress& address, RfcommSocketPort::Maker make_socket);
  ~BluetoothBackend_RFCOMM_Qt() override;

  // Keeps a serial protocol and links it to this back end; anything else leaves none.
  void set_protocol(const std::shared_ptr<BluetoothProtocol>& protocol) override;
  std::shared_ptr<BluetoothProtocol> get_protocol() const override;
  // A new socket and Connecting; on_done(empty) once the protocol is ready.
  // Without a protocol nothing happens.
  void init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) override;
  // Disconnecting and closes the socket; nothing without a socket or while disconnected.
  void disconnect() override;
  // The socket's count written; -1 without a socket.
  int64_t write(const char* data, int length) override;

  // The socket reported that it is connected: the protocol's opening, then Connected.
  void onDeviceConnected(std::function<void(VNErrorPtr)> on_done);
  // The set-up time limit of later connection attempts.
  void set_setup_time_limit(std::chrono::milliseconds limit) { setup_time_limit_ = limit; }

 private:
  void announce(State s);
  void on_disconnected();
  void on_error(int code);
  void on_ready_read();
  void on_setup_timeout();
  void drop_socket();

  QBluetoothAddress address_;
  RfcommSocketPort::Maker make_socket_;
  RfcommSocketPort* socket_ = nullptr;  // a Qt child; replaced by every connection attempt
  std::shared_ptr<BluetoothProtocol_RFCOMM> protocol_;
  QTimer setup_timer_;
  std::chrono::milliseconds setup_time_limit_ = default_setup_time_limit;
  int reaction_depth_ = 0;  // > 0 while a reaction of socket_ runs
};
