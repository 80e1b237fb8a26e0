/*
 * Drives the devices manager through connecting, losing the link, reconnecting and disconnecting,
 * and checks which states, errors and responses its listeners get. Fake back ends stand in for the
 * radio: a test decides when an attempt completes, when the link closes and when the reconnect
 * timer fires, so everything runs in step without waiting. The fixture installs test preferences,
 * makes a manager and records its state changes. A few tests replace that manager for each case,
 * and one uses a small relay protocol to send responses the fakes would not produce.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/core/VNError_BluetoothError.h"
#include "bluetooth/transport/VNError_BluetoothLE_Qt.h"
#include "bluetooth/transport/VNError_BluetoothRFCOMM_Qt.h"
#include "bluetooth/devices/BluetoothDevicesManager.h"
#include "bluetooth/devices/VNError_CouldNotCreateBluetoothDevice.h"
#include "bluetooth/protocol/BluetoothProtocol.h"
#include "bluetooth/protocol/BluetoothRemoteCommand.h"
#include "bluetooth/support/BluetoothTestPrefs.h"
#include "bluetooth/support/FakeDevicesManager.h"
#include "editcore/units/Dimension.h"

namespace BluetoothDevicesManagerTest {

using State = BluetoothDevicesManager::State;
using Result = BluetoothDevicesManager::ConnectResult;

// The model decides which fake is made: this one is reached through rfcomm_backend(), the next
// through le_backend().
const auto kLeicaD3a = BluetoothDeviceID(13);  // serial
const auto kBoschGLM120 = BluetoothDeviceID(3);  // LE

// A Leica value word of 16 characters and its line end.
std::vector<uint8_t> leica_line(const char* index, char kind, int unit, unsigned n) {
  // Holds 16 characters, the two of the line end and the terminating zero, 19 in all.
  char word[20];
  std::snprintf(word, sizeof word, "%.2s%c00%d+%08u \r\n", index, kind, unit, n);
  // The length is taken up to the terminating zero, so that byte is not sent to the protocol.
  return {word, word + std::string(word).size()};
}

// Padded with blanks to the same 16 characters as a value word. The number after "@E" comes back
// as device_error_code 255.
std::vector<uint8_t> leica_error_line() {
  const std::string text = "@E255           \r\n";
  return {text.begin(), text.end()};
}

class Fixture : public testing::Test {
 protected:
  void SetUp() override {
    // The preferences are installed before the manager is made, so it finds them from the start.
    AppPreferences::set_instance(prefs);
    manager = std::make_shared<FakeDevicesManager>();
    // The subscription lasts as long as the returned handle, which is why the fixture keeps it in
    // a member.
    state_handle = manager->state_listeners().subscribe([this](State s) { states.push_back(s); });
  }
  // Both instances are global, so they are cleared for the next test; the check that no manager is
  // installed relies on this.
  void TearDown() override {
    BluetoothDevicesManager::set_instance(nullptr);
    AppPreferences::set_instance(nullptr);
  }
  void configure(BluetoothDeviceID model) { prefs->configure(model); }
  // Connects the Leica tool and forgets the states seen so far.
  void connect_leica() {
    configure(kLeicaD3a);
    ASSERT_EQ(manager->connect().value(), Result::Started);
    // The fake completes within connect(), so the state can be checked at once.
    ASSERT_EQ(manager->state, State::Connected);
    states.clear();
  }

  std::shared_ptr<BluetoothTestPrefs> prefs = std::make_shared<BluetoothTestPrefs>();
  std::shared_ptr<FakeDevicesManager> manager;
  std::vector<State> states;
  // Declared after states and therefore destroyed before it: the callback writes to that vector
  // and must not outlive it.
  std::shared_ptr<BluetoothDevicesManager::StateListeners::Listener> state_handle;
};

TEST_F(Fixture, NoManagerUntilOneIsInstalled) {
  EXPECT_EQ(BluetoothDevicesManager::get_instance(), nullptr);
  BluetoothDevicesManager::set_instance(manager);
  EXPECT_EQ(BluetoothDevicesManager::get_instance(), manager);
}

// The manager does not keep its listeners alive. Once b is reset, the second response reaches the
// first listener alone, and the list shrinks to one entry.
TEST_F(Fixture, OnlyLiveListenersHearResponsesAndDeadOnesAreDropped) {
  std::vector<uint32_t> first, second;
  auto a = manager->response_listeners().subscribe([&](BluetoothResponseCPP r) { first.push_back(r.flags); });
  auto b = manager->response_listeners().subscribe([&](BluetoothResponseCPP r) { second.push_back(r.flags); });

  BluetoothResponseCPP response;
  response.flags = BluetoothResponseCPP::flag_supplementary;
  // The response needs an error or a value to be delivered at all; one with neither is dropped.
  response.error = std::make_shared<VNError_BluetoothError>(VNError_BluetoothError::WrongDimensionUnit);
  manager->deliver_response(response);
  b.reset();
  response.flags = BluetoothResponseCPP::flag_from_history;
  manager->deliver_response(response);

  EXPECT_EQ(first, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(second, (std::vector<uint32_t>{1}));
  EXPECT_EQ(manager->response_listeners().size(), 1u);
}

// One row of the table below. The result is read only where ok is true, so failing rows leave it
// empty.
struct ConnectCase {
  const char* name;
  bool configured;
  BluetoothDeviceID model;
  bool ok;
  Result result;
  std::vector<State> seen;
  State final_state;
};

TEST_F(Fixture, ConnectFromDisconnected) {
  // Having no tool configured is an ordinary result, not an error, whereas a model without a back
  // end is one. In both cases listeners see Connecting and then Disconnected, so a display that
  // shows progress is also told of its end.
  const std::vector<ConnectCase> cases = {
      {"no tool", false, kLeicaD3a, true, Result::NoDeviceConfigured, {State::Connecting, State::Disconnected},
       State::Disconnected},
      {"model 0", true, BluetoothDeviceID::Unknown, false, {}, {State::Connecting, State::Disconnected},
       State::Disconnected},
      {"model outside the table", true, BluetoothDeviceID(5000), false, {}, {State::Connecting, State::Disconnected},
       State::Disconnected},
      {"serial tool", true, kLeicaD3a, true, Result::Started, {State::Connecting, State::Connected}, State::Connected},
      {"LE tool", true, kBoschGLM120, true, Result::Started, {State::Connecting, State::Connected}, State::Connected},
  };
  for (const auto& c : cases) {
    manager = std::make_shared<FakeDevicesManager>();
    states.clear();
    // Subscribes to the new manager; assigning the handle also ends the subscription to the
    // previous one.
    state_handle = manager->state_listeners().subscribe([this](State s) { states.push_back(s); });
    // The preferences outlive a case, so the tool is removed before the row decides whether to
    // configure one.
    prefs->bluetooth.active_device_is_set = false;
    if (c.configured) configure(c.model);
    auto r = manager->connect();
    EXPECT_EQ(r.ok(), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(r.value(), c.result) << c.name;
    } else {
      EXPECT_NE(dynamic_cast<const VNError_CouldNotCreateBluetoothDevice*>(r.get_error().get()), nullptr) << c.name;
      // The error is returned and also kept, as the same object, for those who ask later.
      EXPECT_EQ(manager->get_last_connection_error(), r.get_error()) << c.name;
    }
    EXPECT_EQ(states, c.seen) << c.name;
    EXPECT_EQ(manager->state, c.final_state) << c.name;
  }
}

// A failed attempt must leave nothing behind that blocks the next one, and the success that
// follows must clear the stored error.
TEST_F(Fixture, AModelWithoutBackEndIsTriedAgainOnTheNextConnect) {
  configure(BluetoothDeviceID::Unknown);
  EXPECT_FALSE(manager->connect().ok());
  configure(kLeicaD3a);
  EXPECT_EQ(manager->connect().value(), Result::Started);
  EXPECT_EQ(manager->state, State::Connected);
  EXPECT_FALSE(manager->get_last_connection_error());
}

TEST_F(Fixture, ConnectWhileConnectingOrConnectedDoesNothing) {
  for (bool connected : {false, true}) {
    configure(kLeicaD3a);
    manager = std::make_shared<FakeDevicesManager>();
    if (connected) {
      (void)manager->connect();
      ASSERT_EQ(manager->state, State::Connected);
    } else {
      // Sets the state by hand, without a back end, so backends_made must remain 0 here; in the
      // connected case it stays at the 1 made by the first connect.
      manager->set_state(State::Connecting);
    }
    // Subscribed after the preparation, so that it hears nothing but the second connect.
    std::vector<State> seen;
    auto h = manager->state_listeners().subscribe([&](State s) { seen.push_back(s); });
    EXPECT_EQ(manager->connect().value(), Result::AlreadyActive) << connected;
    EXPECT_EQ(manager->backends_made, connected ? 1 : 0) << connected;
    EXPECT_TRUE(seen.empty()) << connected;
  }
}

TEST_F(Fixture, FourLostLinksInARowThenASuccessStartsTheCountAfresh) {
  configure(kBoschGLM120);
  ASSERT_EQ(manager->connect().value(), Result::Started);
  ASSERT_EQ(manager->state, State::Connected);
  // From now on the attempts stay in Connecting until the test drops or releases them.
  manager->le_enable = FakeBackend_LE::Completion::Later;
  for (int loss = 1; loss <= 4; ++loss) {
    // From the second round on this closes a link that was still connecting; a failed retry counts
    // as a loss just like a dropped connection. The back end is fetched anew because the reconnect
    // has made another one.
    manager->le_backend()->link_closed();
    ASSERT_EQ(manager->state, State::WaitingForReconnect) << loss;
    EXPECT_EQ(manager->reconnect_attempts, loss);
    EXPECT_EQ(manager->reconnect_requests.size(), size_t(loss));
    // The delay handed to reconnect_later, the same after the first loss as after the fourth.
    EXPECT_EQ(manager->reconnect_requests.back(), 3);
    manager->fire_reconnect();
    ASSERT_EQ(manager->state, State::Connecting) << loss;
  }
  // The attempt after the fourth loss comes up: the count starts afresh.
  manager->le_backend()->release_pending();
  EXPECT_EQ(manager->state, State::Connected);
  // Resetting the count matters: without it, losses spread over a long session would add up to the
  // limit of five.
  EXPECT_EQ(manager->reconnect_attempts, 0);
  // Mode 2 means that a loss will be followed by another attempt; 0, as after giving up or a
  // disconnect, means that it will not.
  EXPECT_EQ(manager->reconnect_mode, 2);
  // And a loss after it is the first again.
  manager->le_backend()->link_closed();
  EXPECT_EQ(manager->state, State::WaitingForReconnect);
  EXPECT_EQ(manager->reconnect_attempts, 1);
  // One from the first connect and four from the retries. The last loss has only asked for a
  // reconnect, and its timer has not fired.
  EXPECT_EQ(manager->backends_made, 5);
}

TEST_F(Fixture, TheFifthLossInARowGivesUp) {
  configure(kBoschGLM120);
  (void)manager->connect();
  // Set after the first connect, so that one succeeds and the retries hang until the test closes
  // their links.
  manager->le_enable = FakeBackend_LE::Completion::Never;
  for (int loss = 1; loss < 5; ++loss) {
    manager->le_backend()->link_closed();
    manager->fire_reconnect();
  }
  ASSERT_EQ(manager->state, State::Connecting);
  // The fifth loss without a success in between: no further request is made, so the number stays
  // at four.
  manager->le_backend()->link_closed();
  EXPECT_EQ(manager->state, State::Disconnected);
  EXPECT_EQ(manager->reconnect_mode, 0);
  EXPECT_EQ(manager->reconnect_requests.size(), 4u);
}

TEST_F(Fixture, ReconnectionRules) {
  struct Case {
    const char* name;
    int attempts_before;  // losses counted before this one
    bool disarm;          // disconnect was asked first
    State expected;
    int expected_mode;
    size_t requests;
  };
  const std::vector<Case> cases = {
      {"first loss", 0, false, State::WaitingForReconnect, 2, 1},
      {"fourth loss", 3, false, State::WaitingForReconnect, 2, 1},
      {"fifth loss", 4, false, State::Disconnected, 0, 0},
      {"after disconnect", 0, true, State::Disconnected, 0, 0},
  };
  for (const auto& c : cases) {
    manager = std::make_shared<FakeDevicesManager>();
    connect_leica();
    // Sets the counter directly instead of playing the earlier losses, so the requests counted
    // below come from this loss alone.
    manager->reconnect_attempts = c.attempts_before;
    if (c.disarm) {
      // Asking for a disconnect turns reconnection off, so the closing link that follows is taken
      // as expected and not as a loss.
      manager->disconnect();
      EXPECT_EQ(manager->rfcomm_backend()->get_disconnect_calls(), 1) << c.name;
    }
    manager->rfcomm_backend()->link_closed();
    EXPECT_EQ(manager->state, c.expected) << c.name;
    EXPECT_EQ(manager->reconnect_mode, c.expected_mode) << c.name;
    EXPECT_EQ(manager->reconnect_requests.size(), c.requests) << c.name;
  }
}

TEST_F(Fixture, DisconnectingThenDisconnectedIsHeardOnce) {
  connect_leica();
  FakeBackend_RFCOMM* backend = manager->rfcomm_backend();
  manager->disconnect();  // the fake announces Disconnecting
  // Disconnecting, as announced by the back end, already counts as Disconnected for the manager.
  // The real end of the link then changes nothing and must not be reported a second time.
  EXPECT_EQ(states, (std::vector<State>{State::Disconnected}));
  backend->link_closed();
  EXPECT_EQ(states, (std::vector<State>{State::Disconnected}));
  EXPECT_TRUE(manager->reconnect_requests.empty());
}

TEST_F(Fixture, DisconnectWhileWaitingEndsTheReconnection) {
  connect_leica();
  manager->rfcomm_backend()->link_closed();
  ASSERT_EQ(manager->state, State::WaitingForReconnect);
  // There is no link to close at this point, so the manager goes to Disconnected by itself,
  // without waiting for a back end.
  manager->disconnect();
  EXPECT_EQ(manager->state, State::Disconnected);
  // The timer that was already running fires: nothing is connected again.
  manager->fire_reconnect();
  EXPECT_EQ(manager->state, State::Disconnected);
  EXPECT_EQ(manager->backends_made, 1);
  EXPECT_EQ(states, (std::vector<State>{State::WaitingForReconnect, State::Disconnected}));
}

// A late timer must not open a second back end beside a working connection, so the manager looks
// at its state before it acts.
TEST_F(Fixture, TheTimerActsOnlyWhileWaiting) {
  connect_leica();
  manager->fire_reconnect();
  EXPECT_EQ(manager->backends_made, 1);
  EXPECT_TRUE(states.empty());
}

TEST_F(Fixture, SetStateTellsOncePerChange) {
  manager->set_state(State::Connecting);
  // The same state again is no change and stays silent.
  manager->set_state(State::Connecting);
  manager->set_state(State::Disconnected);
  EXPECT_EQ(states, (std::vector<State>{State::Connecting, State::Disconnected}));
}

// The state is stored before the listeners are called, so a throwing listener cannot leave the
// manager in the old state. The exception still reaches the caller of set_state.
TEST_F(Fixture, AThrowingStateListenerLeavesTheStateStored) {
  auto thrower = manager->state_listeners().subscribe([](State) { throw std::runtime_error("listener"); });
  EXPECT_THROW(manager->set_state(State::Connecting), std::runtime_error);
  EXPECT_EQ(manager->state, State::Connecting);
  // Dropped so that the next change goes through. The fixture's listener subscribed first and had
  // heard Connecting before the throw, so it has both changes.
  thrower.reset();
  manager->set_state(State::Disconnected);
  EXPECT_EQ(states, (std::vector<State>{State::Connecting, State::Disconnected}));
}

TEST_F(Fixture, TheBackEndsConnectionErrorIsPassedOnUntilTheNextAttempt) {
  const std::vector<VNErrorPtr> errors = {
      std::make_shared<VNError_BluetoothLE_Qt>("connection failed"),
      std::make_shared<VNError_BluetoothLE_Qt>("timeout"),
      std::make_shared<VNError_BluetoothRFCOMM_Qt>("Host is down"),
      std::make_shared<VNError_BluetoothRFCOMM_Qt>("timeout"),
  };
  configure(kBoschGLM120);
  // Keeps the attempts in Connecting, so the link closes before a connection was ever made.
  manager->le_enable = FakeBackend_LE::Completion::Never;
  for (const auto& error : errors) {
    (void)manager->connect();
    ASSERT_EQ(manager->state, State::Connecting);
    // The reason comes before the close, the order in which the manager has to keep it. The test
    // compares the object itself, so the type of the error does not matter to the fake.
    manager->le_backend()->error_listeners().dispatch(error);
    manager->le_backend()->link_closed();
    EXPECT_EQ(manager->state, State::Disconnected) << error->get_message();
    EXPECT_EQ(manager->get_last_connection_error(), error) << error->get_message();
    // A first attempt is not tried again.
    EXPECT_TRUE(manager->reconnect_requests.empty());
  }
  manager->le_enable = FakeBackend_LE::Completion::AtOnce;
  (void)manager->connect();
  EXPECT_EQ(manager->state, State::Connected);
  // A successful attempt clears the error; otherwise an old failure would be shown beside a
  // working connection.
  EXPECT_EQ(manager->get_last_connection_error(), nullptr);
}

// For error rows keeps_device_format is not read, as an error carries no value to format.
struct FormatCase {
  const char* name;
  bool from_device;
  bool error;
  bool keeps_device_format;
};

TEST_F(Fixture, ValuesTakeTheDefaultFormatUnlessTheDevicesIsPreferred) {
  const std::vector<FormatCase> cases = {
      {"device format on", true, false, true},
      {"device format off", false, false, false},
      {"error, option on", true, true, true},
      {"error, option off", false, true, true},
  };
  for (const auto& c : cases) {
    manager = std::make_shared<FakeDevicesManager>();
    connect_leica();
    prefs->bluetooth.use_dimension_format_from_device = c.from_device;
    std::vector<BluetoothResponseCPP> heard;
    auto h = manager->response_listeners().subscribe([&](BluetoothResponseCPP r) { heard.push_back(r); });
    // Sends raw bytes through the real decoding, so the value arrives in the format the protocol
    // gave it before the manager decides whether to replace it.
    manager->rfcomm_backend()->play(c.error ? leica_error_line() : leica_line("31", '.', 0, 1234));
    ASSERT_EQ(heard.size(), 1u) << c.name;
    if (c.error) {
      EXPECT_TRUE(heard[0].error) << c.name;
      EXPECT_FALSE(heard[0].value) << c.name;
      EXPECT_EQ(heard[0].device_error_code, 255) << c.name;
      continue;
    }
    ASSERT_TRUE(heard[0].value) << c.name;
    EXPECT_EQ(heard[0].value->format() == prefs->dimension_format, !c.keeps_device_format) << c.name;
    // The two formats differ in their decimals, 3 from the device and 1 from the preferences,
    // which shows the one that was used.
    EXPECT_EQ(heard[0].value->format().NMetricLengthDecimals, c.keeps_device_format ? 3 : 1) << c.name;
  }
  prefs->bluetooth.use_dimension_format_from_device = true;
}

// A protocol that sends what the test gives it, for the response checks.
class RelayProtocol : public BluetoothProtocol {
 public:
  // Says that its values carry a format of their own, so the format preference applies to this
  // protocol.
  bool provides_dimension_format() const override { return true; }
  void relay(const BluetoothResponseCPP& r) { emit_response(r); }
};

class RelayBackend : public BluetoothBackend {
 public:
  void set_protocol(const std::shared_ptr<BluetoothProtocol>& p) override { protocol_ = p; }
  std::shared_ptr<BluetoothProtocol> get_protocol() const override { return protocol_; }
  // Completes at once: the state is announced first, then a null error reports success.
  void init_use_with_protocol(std::function<void(VNErrorPtr)> on_done) override {
    announce_state(Connected);
    on_done(nullptr);
  }
  void disconnect() override { announce_state(Disconnecting); }

 private:
  std::shared_ptr<BluetoothProtocol> protocol_;
};

// Hands out the same protocol for each back end, so the test can reach it through relay.
class RelayManager : public BluetoothDevicesManager {
 public:
  Connection create_backend(const BluetoothDeviceSelection&) override {
    auto b = std::make_shared<RelayBackend>();
    b->set_protocol(relay);
    return {relay, b};
  }
  // Does nothing, so a lost link would stay lost in this test.
  void reconnect_later(int) override {}
  std::shared_ptr<RelayProtocol> relay = std::make_shared<RelayProtocol>();
};

TEST_F(Fixture, AResponseWithNeitherValueNorErrorIsDropped) {
  configure(kLeicaD3a);
  // With the option off the manager puts the default format on values, so a response without one
  // must be sorted out and not formatted.
  prefs->bluetooth.use_dimension_format_from_device = false;
  RelayManager relay_manager;
  ASSERT_EQ(relay_manager.connect().value(), Result::Started);
  int heard = 0;
  auto h = relay_manager.response_listeners().subscribe([&](BluetoothResponseCPP) { ++heard; });
  relay_manager.relay->relay(BluetoothResponseCPP{});
  EXPECT_EQ(heard, 0);
  // An error without a value is a complete response and has to get through.
  relay_manager.relay->relay(BluetoothProtocol::make_device_error_response(3));
  EXPECT_EQ(heard, 1);
  prefs->bluetooth.use_dimension_format_from_device = true;
}

TEST_F(Fixture, DestroyedWhileConnectedReleasesTheBackEnd) {
  connect_leica();
  // Weak pointers watch without owning. If the manager, back end and protocol held one another in
  // a circle, or a callback kept one of them, these would not expire.
  std::weak_ptr<BluetoothBackend> backend = manager->backend;
  std::weak_ptr<BluetoothProtocol> protocol = manager->protocol;
  manager.reset();
  EXPECT_TRUE(backend.expired());
  EXPECT_TRUE(protocol.expired());
}

}  // namespace BluetoothDevicesManagerTest
