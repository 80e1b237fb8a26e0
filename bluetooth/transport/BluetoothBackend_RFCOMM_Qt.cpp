#include "bluetooth/transport/BluetoothBackend_RFCOMM_Qt.h"

#include <fmt/format.h>

#include "base/logging/Logging.h"
#include "bluetooth/transport/VNError_BluetoothRFCOMM_Qt.h"
#include "bluetooth/protocol/BluetoothProtocol_RFCOMM.h"

namespace {

void log_rfcomm(const std::string& text) { log_info("BluetoothBackend_RFCOMM_Qt", Logging::Bluetooth, text); }

// Counts the reactions running on the current socket, so that a listener
// that starts a new attempt from inside one does not delete the socket
// under its own signal.
class ReactionScope {
 public:
  explicit ReactionScope(int& depth) : depth_(depth) { ++depth_; }
  ~ReactionScope() { --depth_; }
  ReactionScope(const ReactionScope&) = delete;
  ReactionScope& operator=(const ReactionScope&) = delete;

 private:
  int& depth_;
};

}  // namespace

BluetoothBackend_RFCOMM_Qt::BluetoothBackend_RFCOMM_Qt(QObject* parent, const QBluetoothAddress& address)
    : BluetoothBackend_RFCOMM_Qt(parent, address, RfcommSocketPort::get_maker()) {}

BluetoothBackend_RFCOMM_Qt::BluetoothBackend_RFCOMM_Qt(QObject* parent, const QBluetoothAddress& address,
                                                       RfcommSocketPort::Maker make_socket)
    : QObject(parent), address_(address), make_socket_(std::move(make_socket)) {
  setup_timer_.setSingleShot(true);
  QObject::connect(&setup_timer_, &QTimer::timeout, this, [this] { on_setup_timeout(); });
}

BluetoothBackend_RFCOMM_Qt::~BluetoothBackend_RFCOMM_Qt() {
  log_rfcomm("~BluetoothBackend_RFCOMM_Qt");
  setup_timer_.stop();
  if (socket_ != nullptr) {
    // Its disconnected report still runs, into the listeners that are alive.
    socket_->disconnect_from_service();
    delete socket_;
    socket_ = nullptr;
  }
  // A protocol that outlives the back end must not write into it.
  if (protocol_) protocol_->set_backend(nullptr);
}

void BluetoothBackend_RFCOMM_Qt::set_protocol(const std::shared_ptr<BluetoothProtocol>& protocol) {
  if (protocol_) protocol_->set_backend(nullptr);
  protocol_ = std::dynamic_pointer_cast<BluetoothProtocol_RFCOMM>(protocol);
  if (protocol_) protocol_->set_backend(this);
}

std::shared_ptr<BluetoothProtocol> BluetoothBackend_RFCOMM_Qt::get_protocol() const { return protocol_; }

void BluetoothBackend_RFCOMM_Qt::drop_socket() {
  if (socket_ == nullptr) return;
  socket_->disconnect(this);
  if (reaction_depth_ > 0) {
    socket_->deleteLater();
  } else {
    delete socket_;
  }
  socket_ = nullptr;
}

void BluetoothBackend_RFCOMM_Qt::init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) {
  if (!protocol_) return;
  drop_socket();
  socket_ = make_socket_(this);
  RfcommSocketPort* socket = socket_;
  QObject::connect(
      socket, &RfcommSocketPort::connected, socket,
      [this, on_done] {
        ReactionScope scope(reaction_depth_);
        onDeviceConnected(on_done);
      },
      Qt::DirectConnection);
  QObject::connect(
      socket, &RfcommSocketPort::disconnected, socket,
      [this] {
        ReactionScope scope(reaction_depth_);
        on_disconnected();
      },
      Qt::DirectConnection);
  QObject::connect(
      socket, &RfcommSocketPort::state_changed, socket,
      [](int state) { log_rfcomm(fmt::format("stateChanged {}", state)); }, Qt::DirectConnection);
  QObject::connect(
      socket, &RfcommSocketPort::error, socket,
      [this](int code) {
        ReactionScope scope(reaction_depth_);
        on_error(code);
      },
      Qt::DirectConnection);
  QObject::connect(
      socket, &RfcommSocketPort::ready_read, socket,
      [this] {
        ReactionScope scope(reaction_depth_);
        on_ready_read();
      },
      Qt::DirectConnection);
  setup_timer_.start(setup_time_limit_);
  announce(Connecting);
  // The socket may report from inside the call, so nothing may follow it.
  socket->connect_to_service(address_, QBluetoothUuid(QString::fromUtf8(protocol_->get_service_uuid())));
}

void BluetoothBackend_RFCOMM_Qt::disconnect() {
  // Without a link no report would ever end Disconnecting.
  if (socket_ == nullptr || get_state() == Disconnected) return;
  announce(Disconnecting);
  socket_->disconnect_from_service();
}

int64_t BluetoothBackend_RFCOMM_Qt::write(const char* data, int length) {
  if (socket_ == nullptr) return -1;
  return socket_->write(data, length);
}

void BluetoothBackend_RFCOMM_Qt::announce(State s) {
  // The time limit only covers the way to Connected.
  if (s != Connecting) setup_timer_.stop();
  announce_state(s);
}

void BluetoothBackend_RFCOMM_Qt::onDeviceConnected(std::function<void(VNErrorPtr)> on_done) {
  log_rfcomm("device connected");
  if (!protocol_) return;
  protocol_->on_connected([this, on_done] {
    announce(Connected);
    if (on_done) on_done(nullptr);
  });
}

void BluetoothBackend_RFCOMM_Qt::on_disconnected() {
  log_rfcomm("device disconnected");
  announce(Disconnected);
}

void BluetoothBackend_RFCOMM_Qt::on_error(int code) {
  RfcommSocketPort* socket = socket_;
  const std::string text = socket != nullptr ? socket->error_string().toStdString() : std::string();
  log_rfcomm(fmt::format("socket error {}: {}", code, text));
  error_listeners().dispatch(std::make_shared<VNError_BluetoothRFCOMM_Qt>(text));
  if (protocol_) protocol_->device_error_listeners().dispatch(0);
  if (socket_ != nullptr) log_rfcomm(fmt::format("socket state after error: {}", socket_->state()));
  if (get_state() == Connecting) announce(Disconnected);
}

void BluetoothBackend_RFCOMM_Qt::on_ready_read() {
  if (!protocol_ || socket_ == nullptr) return;
  char buffer[read_chunk_size];
  for (;;) {
    // A listener may end the connection while the protocol reads.
    if (socket_ == nullptr || !protocol_) return;
    const int64_t n = socket_->read(buffer, read_chunk_size);
    if (n <= 0) return;
    protocol_->append_received_bytes(reinterpret_cast<const uint8_t*>(buffer), static_cast<int>(n));
    if (n < read_chunk_size) return;
  }
}

void BluetoothBackend_RFCOMM_Qt::on_setup_timeout() {
  if (get_state() != Connecting) return;
  log_rfcomm("set-up time limit reached");
  error_listeners().dispatch(std::make_shared<VNError_BluetoothRFCOMM_Qt>("timeout"));
  if (socket_ != nullptr) socket_->disconnect_from_service();
  announce(Disconnected);
}
