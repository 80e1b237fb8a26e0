/*
 * Checks the rules that the serial and the LE back end share, using fakes whose link the test
 * closes by hand. One script of steps runs against both and compares the states announced to a
 * listener, so a difference between the transports shows up in the same table. A state is
 * announced when it changes; reaching the same state again is silent. Other tests cover which
 * protocol a back end accepts, connecting without one, a listener that throws, and LE calls on
 * characteristics that the device does not have.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "base/core/VNError_BluetoothError.h"
#include "bluetooth/support/FakeBackend_LE.h"
#include "bluetooth/support/FakeBackend_RFCOMM.h"

namespace BluetoothBackendTest {

class SerialProtocol : public BluetoothProtocol_RFCOMM {
 public:
  bool provides_dimension_format() const override { return false; }
};

class LeProtocol : public BluetoothProtocol_LE {
 public:
  bool provides_dimension_format() const override { return false; }
  // Reports readiness at once, so the connection is complete before init_use_with_protocol returns
  // and a step can check its announcements directly.
  void init(BluetoothBackend_LE* b, std::function<void()> done) override {
    backend = b;
    done();
  }
};

using State = BluetoothBackend::State;

// Drives a back end through steps and records what its listeners heard.
struct Step {
  const char* name;
  void (*action)(BluetoothBackend& backend);
  std::vector<State> heard;  // announcements caused by this step
};

void connect(BluetoothBackend& b) { b.init_use_with_protocol(nullptr); }
void disconnect(BluetoothBackend& b) { b.disconnect(); }
// The back end is tried as both fakes, and the cast that does not fit yields null and does
// nothing.
void close_link(BluetoothBackend& b) {
  if (auto* r = dynamic_cast<FakeBackend_RFCOMM*>(&b)) r->link_closed();
  if (auto* l = dynamic_cast<FakeBackend_LE*>(&b)) l->link_closed();
}

// The steps build on each other and must stay in this order. Disconnect only announces
// Disconnecting; Disconnected follows when the link is closed, and the back end can then connect
// again.
void run_steps(BluetoothBackend& backend) {
  const std::vector<Step> steps = {
      {"connect", connect, {State::Connecting, State::Connected}},
      {"disconnect", disconnect, {State::Disconnecting}},
      {"disconnect again tells nobody", disconnect, {}},
      {"link closed", close_link, {State::Disconnected}},
      {"link closed again tells nobody", close_link, {}},
      {"connect after disconnected", connect, {State::Connecting, State::Connected}},
  };
  std::vector<State> heard;
  // The handle keeps the subscription alive, so it has to last until the steps are done.
  auto handle = backend.state_listeners().subscribe([&](State s) {
    EXPECT_EQ(backend.get_state(), s) << "the state is stored before the listeners hear of it";
    heard.push_back(s);
  });
  for (const auto& step : steps) {
    heard.clear();
    step.action(backend);
    EXPECT_EQ(heard, step.heard) << step.name;
  }
}

TEST(BluetoothBackendTest, AnEqualStateTellsNobodyOnEitherTransport) {
  FakeBackend_RFCOMM serial;
  serial.set_protocol(std::make_shared<SerialProtocol>());
  run_steps(serial);
  EXPECT_EQ(serial.get_disconnect_calls(), 2) << "a second disconnect still asks to close the link";

  FakeBackend_LE le({{"0000fff2-0000-1000-8000-00805f9b34fb", true, false}});
  le.set_protocol(std::make_shared<LeProtocol>());
  run_steps(le);
  EXPECT_EQ(le.get_disconnect_calls(), 2);
}

// A protocol of the wrong kind is not merely refused: it clears the one that was set, and the
// serial back end also unlinks the old protocol from itself.
TEST(BluetoothBackendTest, EachTransportKeepsOnlyItsOwnKindOfProtocol) {
  auto serial_protocol = std::make_shared<SerialProtocol>();
  auto le_protocol = std::make_shared<LeProtocol>();

  FakeBackend_RFCOMM serial;
  serial.set_protocol(serial_protocol);
  EXPECT_EQ(serial.get_protocol(), serial_protocol);
  EXPECT_EQ(serial_protocol->get_backend(), &serial) << "the serial back end links its protocol to itself";
  serial.set_protocol(le_protocol);
  EXPECT_EQ(serial.get_protocol(), nullptr);
  EXPECT_EQ(serial_protocol->get_backend(), nullptr) << "a replaced protocol writes nowhere";

  FakeBackend_LE le({});
  le.set_protocol(le_protocol);
  EXPECT_EQ(le.get_protocol(), le_protocol);
  le.set_protocol(serial_protocol);
  EXPECT_EQ(le.get_protocol(), nullptr);
}

// Connecting is announced even though no protocol was set, so listeners must expect it to be
// followed directly by Disconnected.
TEST(BluetoothBackendTest, ConnectingWithoutAProtocolFallsBackToDisconnected) {
  FakeBackend_RFCOMM serial;
  bool done = false;
  std::vector<State> heard;
  auto handle = serial.state_listeners().subscribe([&](State s) { heard.push_back(s); });
  serial.init_use_with_protocol([&](VNErrorPtr) { done = true; });
  EXPECT_EQ(heard, (std::vector<State>{State::Connecting, State::Disconnected}));
  EXPECT_FALSE(done) << "on_done is only called on success";
}

TEST(BluetoothBackendTest, AThrowingListenerReachesTheCallerAndTheListStaysUsable) {
  FakeBackend_RFCOMM serial;
  serial.set_protocol(std::make_shared<SerialProtocol>());
  int calls = 0;
  auto thrower = serial.state_listeners().subscribe([&](State) {
    ++calls;
    throw std::runtime_error("listener");
  });
  EXPECT_THROW(serial.disconnect(), std::runtime_error);
  EXPECT_EQ(serial.get_state(), State::Disconnecting);
  // The depth must return to 0 even when a listener throws; a leftover count would make the list
  // look as if it were still emitting.
  EXPECT_EQ(serial.state_listeners().get_emit_depth(), 0);
  thrower.reset();
  serial.link_closed();
  // Still 1, as the listener dropped by reset() does not hear the second change.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(serial.state_listeners().size(), 0u) << "the dropped listener is swept after the next emission";
}

TEST(BluetoothBackendTest, LeCallsFollowTheContractForUnknownCharacteristics) {
  const std::string known = "0000fff2-0000-1000-8000-00805f9b34fb";
  const std::string unknown = "0000ffff-0000-1000-8000-00805f9b34fb";
  FakeBackend_LE le({{known, true, false}});
  EXPECT_FALSE(le.get_characteristic_uuids().has_value()) << "no discovery yet: empty optional, not an empty list";

  struct Case {
    const char* name;
    std::string uuid;
    bool indicate;
    bool waits;  // a real switch-on waits for its completion
  } cases[] = {
      {"unknown characteristic", unknown, false, false},
      {"missing indicate property", known, true, false},
      {"notify property present", known, false, true},
  };
  for (const auto& c : cases) {
    bool called = false;
    // Starts as a real error, so a null value afterwards proves that the callback passed null and
    // was not just skipped.
    VNErrorPtr error = std::make_shared<VNError_BluetoothError>(0);
    // Holds back the completion of a real switch-on, which separates it from calls that have
    // nothing to do and complete at once. Thus the third case alone leaves called false.
    le.set_completion(FakeBackend_LE::Operation::Enable, FakeBackend_LE::Completion::Never);
    auto done = [&](VNErrorPtr e) {
      called = true;
      error = e;
    };
    if (c.indicate)
      le.enable_indication_for_characteristic(c.uuid, done);
    else
      le.enable_notification_for_characteristic(c.uuid, done);
    EXPECT_EQ(called, !c.waits) << c.name;
    if (called) {
      EXPECT_EQ(error, nullptr) << c.name;
    }
    EXPECT_FALSE(le.is_switched_on(c.uuid)) << c.name;
  }

  bool written = false;
  le.write_characteristic(unknown, {1, 2}, [&](VNErrorPtr) { written = true; });
  bool read = false;
  le.read_characteristic(unknown, [&](std::vector<uint8_t>) { read = true; });
  le.release_pending();
  EXPECT_FALSE(written) << "a write of an unknown characteristic never completes";
  EXPECT_FALSE(read);
}

// Disconnecting keeps the last list in its order, so a present list does not mean that the device
// is connected.
TEST(BluetoothBackendTest, LeDiscoveryListSurvivesTheDisconnection) {
  FakeBackend_LE le({{"a", true, false}, {"b", false, true}});
  le.set_protocol(std::make_shared<LeProtocol>());
  le.init_use_with_protocol(nullptr);
  le.disconnect();
  le.link_closed();
  ASSERT_TRUE(le.get_characteristic_uuids().has_value());
  EXPECT_EQ(*le.get_characteristic_uuids(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace BluetoothBackendTest
