#pragma once
// The process-wide owner of the connection to the one measuring tool the
// preferences name. It makes the tool's protocol and back end, follows the
// back end's state, tries a lost link again a few times and passes every
// response on in the preferred display format. Everything runs on the GUI
// thread. Listeners are held by weak reference: a subscriber keeps its
// function alive and ends the subscription by dropping it.
//
// The manager keeps its state, reconnects after a lost link and knows the
// preferred value format; BluetoothDevicesManager_Qt,
// create_bluetooth_backend_qt and make_bluetooth_device_selection make it real.
// A BluetoothResponseCPP is a value or error with the tool's error number,
// flags, a second value and the point it measured from. BluetoothDeviceInfo is
// the catalogue of the 91 tool models; it matches scanned devices
// (ScannedDeviceInfo, BluetoothDeviceCandidate, reading at most 248 bytes of a
// name) and makes their protocol (create_protocol).

#include <cstdint>
#include <memory>
#include <utility>

#include "base/core/EventDispatcher.h"
#include "base/core/VNResult.h"
#include "bluetooth/backend/BluetoothBackend.h"
#include "bluetooth/protocol/BluetoothResponseCPP.h"
#include "library/prefs/BluetoothDeviceSelection.h"

class BluetoothProtocol;

class BluetoothDevicesManager {
 public:
  enum State : int32_t {
    Disconnected = 0,         // no connection and none under way
    Connecting = 1,           // an attempt is under way
    Connected = 2,            // the tool is connected and its protocol ready
    WaitingForReconnect = 3,  // an established link was lost; an attempt is scheduled
  };
  // What a successful connect did.
  enum class ConnectResult : int32_t {
    AlreadyActive = 0,       // a connection exists or is under way; nothing done
    Started = 1,             // a new attempt was started
    NoDeviceConfigured = 2,  // the preferences hold no tool
  };
  using StateListeners = EventDispatcher<void(State)>;
  using ResponseListeners = EventDispatcher<void(BluetoothResponseCPP)>;
  using Connection = std::pair<std::shared_ptr<BluetoothProtocol>, std::shared_ptr<BluetoothBackend>>;

  BluetoothDevicesManager();
  virtual ~BluetoothDevicesManager();
  BluetoothDevicesManager(const BluetoothDevicesManager&) = delete;
  BluetoothDevicesManager& operator=(const BluetoothDevicesManager&) = delete;

  // The installed manager; empty before one is installed. Callers do not own it.
  static std::shared_ptr<BluetoothDevicesManager> get_instance();
  // Installs the process-wide manager (empty: none).
  static void set_instance(std::shared_ptr<BluetoothDevicesManager> manager);

  // The protocol and back end for selection; both empty when none can be made.
  virtual Connection create_backend(const BluetoothDeviceSelection& selection) = 0;
  // Arranges that on_reconnect_timer runs once after seconds.
  virtual void reconnect_later(int seconds) = 0;

  // Connects to the tool of the preferences; the error is a
  // VNError_CouldNotCreateBluetoothDevice when no back end can be made.
  VNResult<ConnectResult> connect();
  // Disarms the reconnection and asks the back end to close. The state
  // follows the back end's report; a scheduled reconnection ends at once.
  void disconnect();
  // Stores s and tells the state listeners, unless s is the stored state.
  void set_state(State s);
  // The scheduled reconnection: connects again while it is still armed.
  void on_reconnect_timer();

  // Told of every change of state.
  StateListeners& state_listeners() { return state_listeners_; }
  // The functions told of every response, on the GUI thread.
  ResponseListeners& response_listeners() { return response_listeners_; }
  // Hands a response to every live listener in subscription order and drops
  // the expired ones. Called on the GUI thread.
  void deliver_response(const BluetoothResponseCPP& response);

  // The error of the last attempt that failed (the back end's report, or no
  // back end); empty after a success and while a new attempt runs.
  const VNErrorPtr& get_last_connection_error() const { return last_connection_error_; }

  // Read directly by the users; the reconnection members are set by tests.
  State state = Disconnected;
  int32_t reconnect_mode = 0;  // 0 disarmed, 2 armed: a lost link is tried again
  int32_t reconnect_attempts = 0;  // lost links since the last successful connection
  int32_t max_reconnect_attempts = 5;
  int32_t reconnect_delay_seconds = 3;
  std::shared_ptr<BluetoothProtocol> protocol;  // of the current connection
  std::shared_ptr<BluetoothBackend> backend;    // of the current connection

 protected:
  // Drops the listener handles, then the back end and the protocol. A Qt
  // subclass calls it before its children go, so that no back end outlives it.
  void release_connection();

 private:
  void on_backend_state(BluetoothBackend::State s);
  void on_connect_result(const VNErrorPtr& error);
  void on_response(const BluetoothResponseCPP& response);

  StateListeners state_listeners_;
  ResponseListeners response_listeners_;
  std::shared_ptr<BluetoothBackend::StateListeners::Listener> backend_state_handle_;
  std::shared_ptr<BluetoothBackend::ErrorListeners::Listener> backend_error_handle_;
  std::shared_ptr<ResponseListeners::Listener> protocol_response_handle_;
  VNErrorPtr last_connection_error_;
};
