#include "bluetooth/backend/BluetoothBackend.h"

BluetoothBackend::~BluetoothBackend() = default;

void BluetoothBackend::announce_state(State s) {
  if (s == state_) return;
  state_ = s;
  state_listeners_.dispatch(s);
}
