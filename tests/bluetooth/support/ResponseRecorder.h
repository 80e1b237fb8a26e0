#pragma once
// Subscribes to a protocol's response and device-error listeners and keeps
// a description of everything it heard, for comparison in tests.

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/protocol/BluetoothProtocol.h"
#include "editcore/units/DimensionFormat.h"

class ResponseRecorder {
 public:
  // One response as the tests compare it.
  struct Recorded {
    bool has_value = false;
    UnitClass unit_class = UnitClass::Undefined;  // of the value
    double value = 0;                             // in base units
    DimensionFormat format;                       // the value's own format
    uint32_t flags = 0;
    int32_t origin_position = 0;
    std::string error_id;  // message identifier of the error; empty without one
    int32_t device_error_code = 0;
    bool has_second_value = false;
  };

  explicit ResponseRecorder(BluetoothProtocol& protocol);

  const std::vector<Recorded>& responses() const { return responses_; }
  // The codes heard on the device error listeners.
  const std::vector<int>& device_errors() const { return device_errors_; }
  // True when every response carried exactly one of error and value.
  bool all_well_formed() const { return well_formed_; }
  // A line per response, for failure messages.
  std::string describe() const;
  void clear() {
    responses_.clear();
    device_errors_.clear();
  }

 private:
  std::vector<Recorded> responses_;
  std::vector<int> device_errors_;
  bool well_formed_ = true;
  std::shared_ptr<BluetoothProtocol::ResponseListeners::Listener> response_handle_;
  std::shared_ptr<BluetoothProtocol::DeviceErrorListeners::Listener> error_handle_;
};
