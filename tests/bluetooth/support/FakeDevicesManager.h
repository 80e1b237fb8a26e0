#pragma once
// A devices manager over fake back ends: each connection gets the real
// protocol of the configured model in a fake back end of its transport,
// and a reconnection request is only recorded until the test fires it.

#include <memory>
#include <vector>

#include "bluetooth/devices/BluetoothDevicesManager.h"
#include "bluetooth/support/FakeBackend_LE.h"
#include "bluetooth/support/FakeBackend_RFCOMM.h"

class FakeDevicesManager : public BluetoothDevicesManager {
 public:
  ~FakeDevicesManager() override;

  // The model's protocol (none: both empty) in a FakeBackend_LE offering the
  // model's characteristics, or in a FakeBackend_RFCOMM.
  Connection create_backend(const BluetoothDeviceSelection& selection) override;
  // Records seconds.
  void reconnect_later(int seconds) override { reconnect_requests.push_back(seconds); }
  // Runs the recorded reconnection, as the timer would.
  void fire_reconnect() { on_reconnect_timer(); }

  // The current connection's back end of either kind; null when it is of the other.
  FakeBackend_LE* le_backend() const { return dynamic_cast<FakeBackend_LE*>(backend.get()); }
  FakeBackend_RFCOMM* rfcomm_backend() const { return dynamic_cast<FakeBackend_RFCOMM*>(backend.get()); }

  std::vector<int> reconnect_requests;  // seconds of every request, in order
  int backends_made = 0;                // create_backend calls that made one
  // How the LE fakes made from now on complete the switching on of characteristics.
  FakeBackend_LE::Completion le_enable = FakeBackend_LE::Completion::AtOnce;
};
