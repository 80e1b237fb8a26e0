#pragma once
// The transport of one measuring tool: it owns the connection, carries bytes
// between the tool and the tool model's protocol, and announces its
// connection state. Lives on the GUI thread.
//
// The LE kind addresses GATT characteristics by UUID text; the serial kind is
// BluetoothBackend_RFCOMM. The Qt back ends give up each set-up after 30
// seconds with a "timeout" error.

#include <cstdint>
#include <functional>
#include <memory>

#include "base/core/EventDispatcher.h"
#include "base/core/VNError.h"

class BluetoothProtocol;

class BluetoothBackend {
 public:
  enum State : int32_t {
    Disconnected = 0,   // no connection; also after a failed attempt
    Connecting = 1,     // connecting and preparing the tool
    Connected = 2,      // the protocol is ready; values can arrive
    Disconnecting = 3,  // closing was asked for or the link is closing
  };
  using StateListeners = EventDispatcher<void(State)>;
  using ErrorListeners = EventDispatcher<void(VNErrorPtr)>;

  virtual ~BluetoothBackend();
  // Attaches the model's protocol, replacing the one before; a protocol of
  // the other transport leaves the back end with none.
  virtual void set_protocol(const std::shared_ptr<BluetoothProtocol>& protocol) = 0;
  // The attached protocol; empty when none is held.
  virtual std::shared_ptr<BluetoothProtocol> get_protocol() const = 0;
  // Connects and brings the protocol up: Connecting at once, then Connected
  // and on_done(empty) when ready. A failure only shows as Disconnected.
  virtual void init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) = 0;
  // Announces Disconnecting and asks for the link to close.
  virtual void disconnect() = 0;
  // The last announced state.
  virtual State get_state() const { return state_; }

  // Told of every change of the announced state, held weakly.
  StateListeners& state_listeners() { return state_listeners_; }
  // Told of connection failures of the transport, held weakly.
  ErrorListeners& error_listeners() { return error_listeners_; }

 protected:
  // Stores s and tells the listeners, unless s is the stored state. A
  // listener's exception reaches the caller with the new state stored.
  void announce_state(State s);

 private:
  State state_ = Disconnected;
  StateListeners state_listeners_;
  ErrorListeners error_listeners_;
};
