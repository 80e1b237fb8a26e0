#pragma once
// The base of the tool models that talk over GATT characteristics.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bluetooth/protocol/BluetoothProtocol.h"

class BluetoothBackend_LE;

class BluetoothProtocol_LE : public BluetoothProtocol {
 public:
  ~BluetoothProtocol_LE() override;
  // Called once the tool's characteristics are known: stores backend,
  // subscribes, may write start frames, then calls done.
  virtual void init(BluetoothBackend_LE* backend, std::function<void()> done) = 0;
  // A notification, indication or completed read of a subscribed
  // characteristic (lower-case UUID text). Default: nothing.
  virtual void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data);

 protected:
  // Switches notifications of uuids on one after the other, each once the
  // one before completed, then calls done (when set); errors are dropped,
  // as a tool that cannot notify simply sends nothing. Nothing without a
  // back end.
  void enable_notifications_in_turn(std::vector<std::string> uuids, std::function<void()> done);

  // Not owned; the back end outlives every use. Set by init.
  BluetoothBackend_LE* backend = nullptr;
};
