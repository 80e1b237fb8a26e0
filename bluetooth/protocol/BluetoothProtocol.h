#pragma once
// The wire format of one tool model: turns the tool's frames into responses
// for the listeners and remote commands into the tool's bytes. Lives on the
// GUI thread; held through std::shared_ptr.
//
// The LE base switches notifications on in turn; BluetoothProtocol_LE_Notifying
// serves the models that read one characteristic; BluetoothProtocol_RFCOMM has
// the receive buffer and frame loop. BluetoothRemoteCommand,
// GattCharacteristicId and GattCharacteristicLists are here too.

#include <cstdint>
#include <functional>
#include <memory>

#include "base/core/EventDispatcher.h"
#include "bluetooth/protocol/BluetoothResponseCPP.h"
#include "bluetooth/protocol/BluetoothRemoteCommand.h"
#include "editcore/units/DimensionFormat.h"
#include "editcore/units/Unit.h"

class BluetoothProtocol {
 public:
  using ResponseListeners = EventDispatcher<void(BluetoothResponseCPP)>;
  using DeviceErrorListeners = EventDispatcher<void(int)>;

  virtual ~BluetoothProtocol();
  // True when the values carry a format that mirrors the tool's display.
  virtual bool provides_dimension_format() const = 0;
  // Whether send_remote_command takes command; default false.
  virtual bool supports_remote_command(BluetoothRemoteCommand command) const;
  // Writes the command's frame and returns true; false and nothing written
  // for a command the model does not take (the default).
  virtual bool send_remote_command(BluetoothRemoteCommand command);

  // Told of every response, each with its own copy; held weakly.
  ResponseListeners& response_listeners() { return response_listeners_; }
  // Told with 0 when the link or the tool reported an error; held weakly.
  DeviceErrorListeners& device_error_listeners() { return device_error_listeners_; }

  // A response carrying value (in millimetres, square millimetres or
  // degrees by c) as a Dimension with format f.
  static BluetoothResponseCPP make_value_response(UnitClass c, double value, const DimensionFormat& f,
                                                  uint32_t flags = 0, int32_t origin_position = 0);
  // The origin position of a Bosch reference field (0 front edge, 1 mount,
  // 2 back edge, 3 back extension; higher bits ignored).
  static int32_t origin_of_bosch_reference(int reference_bits);
  // A response carrying the generic device error with the tool's number.
  static BluetoothResponseCPP make_device_error_response(int32_t device_error_code);

 protected:
  // Hands response to the response listeners; their exceptions reach the caller.
  void emit_response(const BluetoothResponseCPP& response) { response_listeners_.dispatch(response); }

 private:
  ResponseListeners response_listeners_;
  DeviceErrorListeners device_error_listeners_;
};
