#pragma once
// An RFCOMM socket scripted as a device: bytes waiting to be read, and how
// each call is answered (connected or an error, at once from inside the
// call, later when the test says, or never). Records every call.

#include <cstdint>
#include <string>
#include <vector>

#include "bluetooth/backend/ports/RfcommSocketPort.h"

class FakeRfcommSocketPort : public RfcommSocketPort {
  Q_OBJECT

 public:
  // How connect_to_service answers.
  enum class Answer {
    ConnectAtOnce,  // connected from inside the call
    ErrorAtOnce,    // error (code 2, "Service cannot be found") from inside the call
    Later,          // nothing until the test reports
    Never,          // nothing at all
  };
  // How disconnect_from_service answers.
  enum class Closing { AtOnce, Later };

  explicit FakeRfcommSocketPort(QObject* parent) : RfcommSocketPort(parent) { ++alive; }
  ~FakeRfcommSocketPort() override;

  void connect_to_service(const QBluetoothAddress& address, const QBluetoothUuid& uuid) override;
  void disconnect_from_service() override;
  int64_t write(const char* data, int64_t length) override;
  int64_t read(char* data, int64_t max_length) override;
  int state() const override { return state_; }
  QString error_string() const override { return QString::fromStdString(error_text); }

  // The device sends bytes: they wait, then ready_read.
  void send(const std::vector<uint8_t>& bytes);
  // The socket reports an error with text.
  void fail(int code, const std::string& text);
  // The socket reports that it is connected.
  void report_connected();
  // The socket reports that the link is gone.
  void report_disconnected();

  Answer answer = Answer::ConnectAtOnce;
  Closing closing = Closing::AtOnce;
  std::string error_text = "Service cannot be found";
  int64_t write_result = -2;  // -2: the length given
  std::vector<std::string> calls;   // "connect <address> <uuid>", "disconnect", "write <hex>", "read <max>"
  std::vector<uint8_t> waiting;     // bytes not read yet
  std::vector<int64_t> read_sizes;  // what each read returned

  static int alive;  // fake sockets in existence

 private:
  int state_ = 0;
};
