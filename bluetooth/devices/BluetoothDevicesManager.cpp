#include "bluetooth/devices/BluetoothDevicesManager.h"

#include <mutex>

#include "bluetooth/devices/VNError_CouldNotCreateBluetoothDevice.h"
#include "bluetooth/protocol/BluetoothProtocol.h"
#include "editcore/units/Dimension.h"
#include "library/prefs/AppPreferences.h"
#include "library/prefs/CorePrefs_Bluetooth.h"

namespace {

std::mutex& instance_mutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<BluetoothDevicesManager>& instance_slot() {
  static std::shared_ptr<BluetoothDevicesManager> instance;
  return instance;
}

}  // namespace

BluetoothDevicesManager::BluetoothDevicesManager() = default;

BluetoothDevicesManager::~BluetoothDevicesManager() { release_connection(); }

std::shared_ptr<BluetoothDevicesManager> BluetoothDevicesManager::get_instance() {
  std::lock_guard<std::mutex> lock(instance_mutex());
  return instance_slot();
}

void BluetoothDevicesManager::set_instance(std::shared_ptr<BluetoothDevicesManager> manager) {
  std::shared_ptr<BluetoothDevicesManager> old;
  {
    std::lock_guard<std::mutex> lock(instance_mutex());
    old = std::move(instance_slot());
    instance_slot() = std::move(manager);
  }
  // The old manager goes outside the lock: its back end may still report.
}

VNResult<BluetoothDevicesManager::ConnectResult> BluetoothDevicesManager::connect() {
  if (state == Connecting || state == Connected) return ConnectResult::AlreadyActive;
  last_connection_error_.reset();
  set_state(Connecting);

  AppPreferences* prefs = AppPreferences::get_instance();
  if (!prefs || !prefs->bluetooth_prefs().active_device_is_set) {
    set_state(Disconnected);
    return ConnectResult::NoDeviceConfigured;
  }
  const BluetoothDeviceSelection selection = prefs->bluetooth_prefs().active_device;

  // The old connection is no longer heard before it is let go.
  backend_state_handle_.reset();
  backend_error_handle_.reset();
  protocol_response_handle_.reset();
  Connection made = create_backend(selection);
  protocol = std::move(made.first);
  backend = std::move(made.second);
  if (!backend || !protocol) {
    backend.reset();
    protocol.reset();
    last_connection_error_ = std::make_shared<VNError_CouldNotCreateBluetoothDevice>();
    set_state(Disconnected);
    return last_connection_error_;
  }

  backend_state_handle_ = backend->state_listeners().subscribe([this](BluetoothBackend::State s) { on_backend_state(s); });
  backend_error_handle_ = backend->error_listeners().subscribe([this](VNErrorPtr e) {
    if (e) last_connection_error_ = std::move(e);
  });
  protocol_response_handle_ =
      protocol->response_listeners().subscribe([this](BluetoothResponseCPP r) { on_response(r); });
  backend->init_use_with_protocol([this](VNErrorPtr error) { on_connect_result(error); });
  return ConnectResult::Started;
}

void BluetoothDevicesManager::disconnect() {
  reconnect_mode = 0;
  // A scheduled attempt has no back end left to report: the state ends here.
  if (state == WaitingForReconnect) set_state(Disconnected);
  if (backend) backend->disconnect();
}

void BluetoothDevicesManager::set_state(State s) {
  if (s == state) return;
  state = s;
  state_listeners_.dispatch(s);
}

void BluetoothDevicesManager::on_reconnect_timer() {
  if (state != WaitingForReconnect || reconnect_mode != 2) return;
  (void)connect().get_error();
}

void BluetoothDevicesManager::deliver_response(const BluetoothResponseCPP& response) {
  response_listeners_.dispatch(response);
}

void BluetoothDevicesManager::release_connection() {
  backend_state_handle_.reset();
  backend_error_handle_.reset();
  protocol_response_handle_.reset();
  backend.reset();
  protocol.reset();
}

void BluetoothDevicesManager::on_backend_state(BluetoothBackend::State s) {
  switch (s) {
    case BluetoothBackend::Connected:
      reconnect_mode = 2;
      reconnect_attempts = 0;
      last_connection_error_.reset();
      return;
    case BluetoothBackend::Disconnected:
    case BluetoothBackend::Disconnecting:
      break;
    case BluetoothBackend::Connecting:
    default:
      return;
  }
  // Unsubscribing inside the emit is safe: the dispatcher holds the
  // function it is running.
  backend_state_handle_.reset();
  backend_error_handle_.reset();
  protocol_response_handle_.reset();
  if (reconnect_mode == 2) {
    reconnect_attempts += 1;
    if (reconnect_attempts < max_reconnect_attempts) {
      set_state(WaitingForReconnect);
      reconnect_later(reconnect_delay_seconds);
      return;
    }
    reconnect_mode = 0;
  }
  set_state(Disconnected);
}

void BluetoothDevicesManager::on_connect_result(const VNErrorPtr& error) {
  if (error) last_connection_error_ = error;
  set_state(error ? Disconnected : Connected);
}

void BluetoothDevicesManager::on_response(const BluetoothResponseCPP& response) {
  // A response with neither a value nor an error means nothing; passed on,
  // it would read as a measured value.
  if (!response.error && !response.value) return;
  BluetoothResponseCPP out = response;
  if (!out.error) {
    AppPreferences* prefs = AppPreferences::get_instance();
    if (prefs && !prefs->bluetooth_prefs().use_dimension_format_from_device)
      out.value->set_format(prefs->get_default_dimension_format(false));
  }
  response_listeners_.dispatch(out);
}
