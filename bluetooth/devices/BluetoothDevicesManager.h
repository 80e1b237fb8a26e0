#pragma once
// The process-wide owner of the Bluetooth measuring tools. The devices'
// back end is installed at start-up; until then there is none, and nobody
// hears of any response. Listeners are held by weak reference: a subscriber
// keeps its function alive and ends the subscription by dropping it.

#include <memory>

#include "base/core/EventDispatcher.h"
#include "bluetooth/devices/BluetoothResponseCPP.h"

class BluetoothDevicesManager {
 public:
  using ResponseListeners = EventDispatcher<void(BluetoothResponseCPP)>;

  virtual ~BluetoothDevicesManager();

  // The installed manager; empty before one is installed.
  static std::shared_ptr<BluetoothDevicesManager> get_instance();
  // Installs the process-wide manager (empty: none).
  static void set_instance(std::shared_ptr<BluetoothDevicesManager> manager);

  // The functions told of every response, on the GUI thread.
  ResponseListeners& response_listeners() { return response_listeners_; }
  // Hands a response to every live listener in subscription order and drops
  // the expired ones. Called on the GUI thread.
  void deliver_response(const BluetoothResponseCPP& response);

 private:
  ResponseListeners response_listeners_;
};
