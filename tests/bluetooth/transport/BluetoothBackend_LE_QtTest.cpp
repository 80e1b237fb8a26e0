#include "bluetooth/transport/BluetoothBackend_LE_Qt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>

#include "bluetooth/transport/VNError_BluetoothLE_Qt.h"
#include "bluetooth/protocol/BluetoothProtocol_LE.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschPLR.h"
#include "bluetooth/support/FakeLEController.h"
#include "library/support/LogCapture.h"
#include "support/QtSpin.h"

namespace BluetoothBackend_LE_QtTest {

using State = BluetoothBackend::State;
using Phase = BluetoothBackend_LE_Qt::ConnectionPhase;
using Answer = FakeLEController::Answer;

const std::string kService = "0000ffb0-0000-1000-8000-00805f9b34fb";
const std::string kOther = "0000fff0-0000-1000-8000-00805f9b34fb";
const std::string kA = "0000ffb2-0000-1000-8000-00805f9b34fb";
const std::string kB = "0000ffb3-0000-1000-8000-00805f9b34fb";
const std::string kC = "0000fff1-0000-1000-8000-00805f9b34fb";

// Switches on what it is told, one after the other, and keeps what it hears.
class TestProtocol : public BluetoothProtocol_LE {
 public:
  bool provides_dimension_format() const override { return false; }
  void init(BluetoothBackend_LE* b, std::function<void()> done) override {
    backend = b;
    init_calls++;
    if (hold_init) {
      held_done = std::move(done);
      return;
    }
    enable_next(0, std::move(done));
  }
  void on_characteristic_data_received(const std::string& uuid, const std::vector<uint8_t>& data) override {
    received.push_back(uuid + " " + std::to_string(data.size()));
  }
  BluetoothBackend_LE* get_backend() const { return backend; }

  std::vector<std::string> notify;    // switched on with notifications
  std::vector<std::string> indicate;  // then these with indications
  std::vector<std::string> enable_errors;
  std::vector<std::string> received;
  bool hold_init = false;
  std::function<void()> held_done;
  int init_calls = 0;

 private:
  void enable_next(size_t i, std::function<void()> done) {
    const size_t total = notify.size() + indicate.size();
    if (i == total) {
      done();
      return;
    }
    auto next = [this, i, done](VNErrorPtr e) {
      enable_errors.push_back(e ? e->get_message() : "");
      enable_next(i + 1, done);
    };
    if (i < notify.size())
      backend->enable_notification_for_characteristic(notify[i], next);
    else
      backend->enable_indication_for_characteristic(indicate[i - notify.size()], next);
  }
};

std::vector<FakeLEController::ServiceScript> one_service(std::vector<FakeLEController::CharacteristicScript> chars) {
  return {{kService, std::move(chars)}};
}

QBluetoothDeviceInfo some_device() { return QBluetoothDeviceInfo(QBluetoothAddress(QString("00:11:22:33:44:55")), "T", 0); }

// A back end on a scripted controller, with everything it tells recorded.
struct Rig {
  explicit Rig(std::vector<FakeLEController::ServiceScript> script =
                   one_service({{kA, 0x10, true}, {kB, 0x20, true}}))
      : backend(std::make_unique<BluetoothBackend_LE_Qt>(
            nullptr, some_device(), [this, script](QObject* parent, const QBluetoothDeviceInfo&) {
              controller = new FakeLEController(parent, script);
              return controller;
            })) {
    protocol->notify = {kA};
    backend->set_protocol(protocol);
    state_listener = backend->state_listeners().subscribe([this](State s) {
      states.push_back(s);
      phases.push_back(backend->get_phase());
    });
    error_listener = backend->error_listeners().subscribe([this](VNErrorPtr e) {
      auto* le = dynamic_cast<const VNError_BluetoothLE_Qt*>(e.get());
      errors.push_back(le != nullptr ? le->get_detail() : "(other error)");
    });
  }
  void start() {
    backend->init_use_with_protocol([this](VNErrorPtr e) { done.push_back(e == nullptr); });
  }
  void scan() {
    backend->scan_for_characteristics([this](bool ok) { scan_done.push_back(ok); });
  }
  // Runs the queued reports (every report of the fakes is queued) to their end.
  void settle() { drain_posted_events(); }
  FakeLEService& service(size_t i = 0) { return *controller->made_services().at(i); }

  FakeLEController* controller = nullptr;
  std::shared_ptr<TestProtocol> protocol = std::make_shared<TestProtocol>();
  std::unique_ptr<BluetoothBackend_LE_Qt> backend;
  std::vector<State> states;
  std::vector<Phase> phases;
  std::vector<std::string> errors;
  std::vector<bool> done;
  std::vector<bool> scan_done;
  std::shared_ptr<BluetoothBackend::StateListeners::Listener> state_listener;
  std::shared_ptr<BluetoothBackend::ErrorListeners::Listener> error_listener;
};

struct UseCase {
  const char* label;
  std::function<void(Rig&)> arrange;  // before init_use_with_protocol
  std::function<void(Rig&)> then;     // after the first reports ran
  std::vector<State> states;
  std::vector<std::string> errors;
  size_t done;
  Phase final_phase;
};

void PrintTo(const UseCase& c, std::ostream* os) { *os << c.label; }

class LeUse : public ::testing::TestWithParam<UseCase> {};

TEST_P(LeUse, AnnouncesThePhasesStatesAndErrors) {
  const UseCase& c = GetParam();
  Rig rig;
  if (c.arrange) c.arrange(rig);
  rig.start();
  rig.settle();
  if (c.then) {
    c.then(rig);
    rig.settle();
  }
  EXPECT_EQ(rig.states, c.states);
  EXPECT_EQ(rig.errors, c.errors);
  EXPECT_EQ(rig.done.size(), c.done);
  EXPECT_EQ(rig.backend->get_phase(), c.final_phase);
}

const std::vector<State> kConnected{State::Connecting, State::Connected};
const std::vector<State> kFailed{State::Connecting, State::Disconnected};

INSTANTIATE_TEST_SUITE_P(
    Table, LeUse,
    ::testing::Values(
        UseCase{"all goes well", nullptr, nullptr, kConnected, {}, 1, Phase::Ready},
        UseCase{"no adapter: an error from inside connectToDevice",
                [](Rig& r) { r.controller->connecting = Answer::WithError; }, nullptr, kFailed,
                {"Cannot find local adapter"}, 0, Phase::Disconnected},
        UseCase{"an error while services are searched", [](Rig& r) { r.controller->discovery = Answer::WithError; },
                nullptr, kFailed, {"Cannot find local adapter"}, 0, Phase::Disconnected},
        UseCase{"the device drops during the detail scan",
                [](Rig& r) { r.controller->script[0].details = Answer::Never; },
                [](Rig& r) { r.controller->report_disconnected(); }, kFailed, {"connection failed"}, 0,
                Phase::Disconnected},
        UseCase{"an error while the protocol switches on",
                [](Rig& r) { r.controller->script[0].descriptors = Answer::Never; },
                [](Rig& r) { r.controller->report_error(2); }, kFailed, {"Cannot find local adapter"}, 0,
                Phase::Disconnected},
        UseCase{"an error when ready", nullptr, [](Rig& r) { r.controller->report_error(2); },
                {State::Connecting, State::Connected, State::Disconnected}, {"Cannot find local adapter"}, 1,
                Phase::Disconnected},
        UseCase{"a second error after the first",
                [](Rig& r) { r.controller->connecting = Answer::WithError; },
                [](Rig& r) { r.controller->report_error(1); }, kFailed, {"Cannot find local adapter"}, 0,
                Phase::Disconnected},
        UseCase{"a service without characteristics",
                [](Rig& r) {
                  r.controller->script = one_service({});
                  r.protocol->notify.clear();
                },
                nullptr, kConnected, {}, 1, Phase::Ready},
        UseCase{"a device without services",
                [](Rig& r) {
                  r.controller->script.clear();
                  r.protocol->notify.clear();
                },
                nullptr, kConnected, {}, 1, Phase::Ready},
        UseCase{"one of two services turns invalid",
                [](Rig& r) {
                  r.controller->script.push_back({kOther, {{kC}}, Answer::WithError});
                },
                nullptr, kConnected, {}, 1, Phase::Ready},
        UseCase{"disconnect when ready", nullptr, [](Rig& r) { r.backend->disconnect(); },
                {State::Connecting, State::Connected, State::Disconnecting, State::Disconnected}, {}, 1,
                Phase::Disconnected},
        UseCase{"disconnect while connecting", [](Rig& r) { r.controller->connecting = Answer::Later; },
                [](Rig& r) { r.backend->disconnect(); },
                {State::Connecting, State::Disconnecting, State::Disconnected}, {}, 0, Phase::Disconnected}));

TEST(BluetoothBackend_LE_QtTest, TheProtocolSwitchesOnWithTheConfigurationBytes) {
  Rig rig;
  rig.protocol->notify = {kA};
  rig.protocol->indicate = {kB};
  rig.start();
  rig.settle();
  EXPECT_EQ(rig.service().calls, (std::vector<std::string>{"details", "descriptor " + kA + " 0100",
                                                           "descriptor " + kB + " 0200"}));
  EXPECT_EQ(rig.protocol->enable_errors, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(rig.protocol->get_backend(), rig.backend.get());
  // Ready comes before on_done, with the phases between telling nothing.
  EXPECT_EQ(rig.phases, (std::vector<Phase>{Phase::ConnectingToDevice, Phase::Ready}));
  EXPECT_EQ(rig.backend->get_characteristic_uuids(), (std::vector<std::string>{kA, kB}));
}

// What an enable call answers for characteristics that cannot do what is asked.
TEST(BluetoothBackend_LE_QtTest, EnableCallsOnCharacteristicsThatCannot) {
  const struct {
    const char* label;
    FakeLEController::CharacteristicScript characteristic;
    Answer descriptors;
    bool fails;
    size_t descriptor_writes;
  } cases[] = {
      {"no notify property", {kA, 0x20, true}, Answer::AtOnce, false, 0},
      {"no configuration descriptor", {kA, 0x10, false}, Answer::AtOnce, true, 0},
      {"the descriptor write is refused", {kA, 0x10, true}, Answer::WithError, true, 1},
  };
  for (const auto& c : cases) {
    Rig rig(one_service({c.characteristic, {kB, 0x10, true}}));
    rig.protocol->notify = {kA, kB};
    rig.controller->script[0].descriptors = c.descriptors;
    rig.start();
    rig.settle();
    ASSERT_EQ(rig.protocol->enable_errors.size(), 2u) << c.label;
    EXPECT_EQ(rig.protocol->enable_errors[0].empty(), !c.fails) << c.label;
    // The protocol goes on whatever it got, and the back end reaches Ready.
    EXPECT_EQ(rig.states, kConnected) << c.label;
    size_t writes = 0;
    for (const auto& call : rig.service().calls) writes += call.rfind("descriptor " + kA, 0) == 0 ? 1 : 0;
    EXPECT_EQ(writes, c.descriptor_writes) << c.label;
  }
}

struct Ready : Rig {
  Ready() {
    protocol->notify = {kA};
    start();
    settle();
  }
};

TEST(BluetoothBackend_LE_QtTest, AWriteCompletesOnlyOnTheReportForItsOwnCharacteristic) {
  Ready rig;
  rig.service().script.writes = Answer::Later;
  std::vector<std::string> completed;
  rig.backend->write_characteristic(kA, {1}, [&](VNErrorPtr e) { completed.push_back("a" + std::string(e ? "!" : "")); });
  rig.backend->write_characteristic(kB, {2}, [&](VNErrorPtr e) { completed.push_back("b" + std::string(e ? "!" : "")); });
  rig.service().report_written(kB);
  EXPECT_EQ(completed, std::vector<std::string>{"b"});
  rig.service().report_written(kB);  // no second handler for b
  rig.service().report_written(kA);
  EXPECT_EQ(completed, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(rig.service().calls.back(), "write " + kB + " 02");
}

TEST(BluetoothBackend_LE_QtTest, AFailedWriteEndsWithAnErrorAndTheNextWriteIsOnItsOwn) {
  Ready rig;
  rig.service().script.writes = Answer::WithError;
  std::vector<std::string> completed;
  rig.backend->write_characteristic(kA, {1}, [&](VNErrorPtr e) { completed.push_back(e ? e->get_message() : "first"); });
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_NE(completed[0], "first");
  rig.service().script.writes = Answer::AtOnce;
  rig.backend->write_characteristic(kA, {2}, [&](VNErrorPtr e) { completed.push_back(e ? "error" : "second"); });
  EXPECT_EQ(completed.size(), 2u);
  EXPECT_EQ(completed[1], "second");
}

TEST(BluetoothBackend_LE_QtTest, ReadsCompleteOnTheirOwnReportOrAreDroppedOnAnError) {
  Ready rig;
  std::vector<std::string> read;
  rig.service().read_value = QByteArray::fromHex("0102");
  rig.backend->read_characteristic(kA, [&](std::vector<uint8_t> v) { read.push_back("a " + std::to_string(v.size())); });
  EXPECT_EQ(read, std::vector<std::string>{"a 2"});
  // The value of a switched-on characteristic also reaches the protocol.
  EXPECT_EQ(rig.protocol->received, std::vector<std::string>{kA + " 2"});
  rig.service().script.reads = Answer::WithError;
  rig.backend->read_characteristic(kB, [&](std::vector<uint8_t>) { read.push_back("b"); });
  rig.service().script.reads = Answer::Later;
  rig.backend->read_characteristic(kB, [&](std::vector<uint8_t>) { read.push_back("b2"); });
  rig.service().report_read(kA, QByteArray("x"));
  rig.service().report_read(kB, QByteArray("y"));
  EXPECT_EQ(read, (std::vector<std::string>{"a 2", "b2"}));
}

TEST(BluetoothBackend_LE_QtTest, OnlySwitchedOnCharacteristicsReachTheProtocol) {
  Ready rig;
  rig.service().notify(kB, QByteArray("abc"));
  rig.service().notify(kA, QByteArray("abcd"));
  rig.service().notify("0000aaaa-0000-1000-8000-00805f9b34fb", QByteArray("z"));
  EXPECT_EQ(rig.protocol->received, std::vector<std::string>{kA + " 4"});
}

TEST(BluetoothBackend_LE_QtTest, CallsForUnknownOrGoneCharacteristicsDoNothing) {
  Ready rig;
  bool called = false;
  rig.backend->write_characteristic("nope", {1}, [&](VNErrorPtr) { called = true; });
  rig.backend->read_characteristic("nope", [&](std::vector<uint8_t>) { called = true; });
  EXPECT_FALSE(called);
  rig.backend->disconnect();
  rig.settle();
  rig.backend->write_characteristic(kA, {1}, [&](VNErrorPtr) { called = true; });
  EXPECT_FALSE(called);
  // The list survives the link.
  EXPECT_EQ(rig.backend->get_characteristic_uuids(), (std::vector<std::string>{kA, kB}));
}

TEST(BluetoothBackend_LE_QtTest, DisconnectTellsDisconnectingAtOnceAndTheStateFollowsThePhase) {
  Ready rig;
  rig.controller->closing = Answer::Never;
  rig.backend->disconnect();
  EXPECT_EQ(rig.states.back(), State::Disconnecting);
  EXPECT_EQ(rig.backend->get_state(), State::Connected);
  rig.controller->report_disconnected();
  rig.settle();
  EXPECT_EQ(rig.backend->get_state(), State::Disconnected);
  EXPECT_EQ(rig.states.back(), State::Disconnected);
}

// Before a connection and after one ended nothing would end Disconnecting.
TEST(BluetoothBackend_LE_QtTest, DisconnectWithoutALinkDoesNothing) {
  Rig rig;
  rig.backend->disconnect();
  EXPECT_TRUE(rig.states.empty());
  EXPECT_TRUE(rig.controller->calls.empty());
  rig.controller->connecting = Answer::WithError;
  rig.start();
  rig.settle();
  rig.backend->disconnect();
  rig.settle();
  EXPECT_EQ(rig.states, kFailed);
  EXPECT_EQ(rig.backend->get_state(), State::Disconnected);
}

TEST(BluetoothBackend_LE_QtTest, AStateListenerThatDisconnects) {
  Rig rig;
  auto listener = rig.backend->state_listeners().subscribe([&](State s) {
    if (s == State::Connected) rig.backend->disconnect();
  });
  rig.start();
  rig.settle();
  EXPECT_EQ(rig.states, (std::vector<State>{State::Connecting, State::Connected, State::Disconnecting,
                                            State::Disconnected}));
}

TEST(BluetoothBackend_LE_QtTest, CharacteristicScans) {
  const struct {
    const char* label;
    std::vector<FakeLEController::ServiceScript> script;
    Answer connecting;
    std::optional<std::vector<std::string>> uuids;
  } cases[] = {
      {"two services", {{kService, {{kA}, {kB}}}, {kOther, {{kC}}}}, Answer::AtOnce,
       std::vector<std::string>{kA, kB, kC}},
      {"no characteristics", one_service({}), Answer::AtOnce, std::nullopt},
      {"no services", {}, Answer::AtOnce, std::nullopt},
      {"no adapter", one_service({{kA}}), Answer::WithError, std::nullopt},
  };
  for (const auto& c : cases) {
    Rig rig(c.script);
    rig.controller->connecting = c.connecting;
    rig.scan();
    rig.settle();
    EXPECT_EQ(rig.scan_done, std::vector<bool>{false}) << c.label;
    EXPECT_EQ(rig.backend->get_characteristic_uuids(), c.uuids) << c.label;
    EXPECT_EQ(rig.backend->get_phase(), Phase::Disconnected) << c.label;
    EXPECT_EQ(rig.protocol->init_calls, 0) << c.label;
  }
}

// A descriptor write that never completes, or a protocol that never calls
// back, no longer leaves the back end announcing Connecting.
TEST(BluetoothBackend_LE_QtTest, ASetUpThatTakesTooLongEndsWithTimeout) {
  const struct {
    const char* label;
    std::function<void(Rig&)> arrange;
    bool scan;
  } cases[] = {
      {"descriptor write never answered", [](Rig& r) { r.controller->script[0].descriptors = Answer::Never; }, false},
      {"protocol never done", [](Rig& r) { r.protocol->hold_init = true; }, false},
      {"controller never connects", [](Rig& r) { r.controller->connecting = Answer::Never; }, false},
      {"scan: details never come", [](Rig& r) { r.controller->script[0].details = Answer::Never; }, true},
  };
  for (const auto& c : cases) {
    Rig rig;
    c.arrange(rig);
    rig.backend->set_setup_time_limit(std::chrono::milliseconds(30));
    c.scan ? rig.scan() : rig.start();
    EXPECT_TRUE(spin_until([&] { return rig.backend->get_phase() == Phase::Disconnected; }, 5000)) << c.label;
    rig.settle();
    EXPECT_EQ(rig.errors, std::vector<std::string>{"timeout"}) << c.label;
    EXPECT_EQ(rig.states, kFailed) << c.label;
    EXPECT_EQ(rig.controller->calls.back(), "disconnect") << c.label;
    EXPECT_EQ(rig.scan_done.size(), c.scan ? 1u : 0u) << c.label;
    // A late completion of the protocol changes nothing.
    if (rig.protocol->held_done) rig.protocol->held_done();
    EXPECT_EQ(rig.backend->get_phase(), Phase::Disconnected) << c.label;
    EXPECT_TRUE(rig.done.empty()) << c.label;
  }
}

// The back end goes away in each phase; the sanitizers watch what follows.
TEST(BluetoothBackend_LE_QtTest, DestroyedInEveryPhase) {
  const std::vector<std::function<void(Rig&)>> stops{
      [](Rig& r) { r.controller->connecting = Answer::Later; },
      [](Rig& r) { r.controller->discovery = Answer::Never; },
      [](Rig& r) { r.controller->script[0].details = Answer::Never; },
      [](Rig& r) { r.controller->script[0].descriptors = Answer::Never; },
      [](Rig& r) { r.protocol->hold_init = true; },
      [](Rig&) {},
      [](Rig& r) { r.controller->closing = Answer::Never; },
  };
  for (size_t i = 0; i < stops.size(); ++i) {
    Rig rig;
    stops[i](rig);
    rig.start();
    rig.settle();
    if (i + 1 == stops.size()) rig.backend->disconnect();
    rig.backend.reset();
    rig.settle();
    if (rig.protocol->held_done) rig.protocol->held_done();
  }
  // And with reports still queued.
  Rig rig;
  rig.start();
  rig.backend.reset();
  rig.settle();
  EXPECT_TRUE(rig.done.empty());
}

TEST(BluetoothBackend_LE_QtTest, LogsItsSteps) {
  LogCapture log;
  {
    Rig rig(one_service({{kA, 0x00, true}}));
    rig.controller->script[0].descriptors = Answer::Never;
    rig.protocol->notify = {kA, "0000dddd-0000-1000-8000-00805f9b34fb"};
    rig.protocol->hold_init = false;
    rig.start();
    rig.settle();
    rig.controller->report_disconnected();
    rig.settle();
  }
  const std::vector<std::string> lines = log.lines();
  const std::string expected[] = {
      "--- init_use_with_protocol",
      "Bluetooth remote address: 00:11:22:33:44:55",
      "QLowEnergyController::connectToDevice",
      "onDeviceConnected",
      "Controller connected. Search services...",
      "onLEServiceDiscoveryDone",
      "new service {" + kService + "}",
      "  characteristic: {" + kA + "}",
      "all service details detected",
      "onAllServiceDiscoveriesDone",
      "enable_notification_for_characteristic " + kA,
      "no notification property",
      "no characteristic found",
      "back from protocol initialization",
      "state: ready (5)",
      "onDeviceDisconnected",
  };
  for (const std::string& text : expected) {
    bool found = false;
    for (const auto& l : lines) found = found || l.find(text) != std::string::npos;
    EXPECT_TRUE(found) << text << "\n" << ::testing::PrintToString(lines);
  }
}

TEST(BluetoothBackend_LE_QtTest, PhasesWithoutALogNameShowEmpty) {
  LogCapture log;
  {
    Rig rig;
    rig.protocol->hold_init = true;  // stays in phase 4
    rig.start();
    rig.settle();
    rig.controller->report_disconnected();
    rig.settle();
    EXPECT_EQ(rig.errors, std::vector<std::string>{"connection failed"});
  }
  bool found = false;
  for (const auto& l : log.lines()) found = found || l.find("state:  (4)") != std::string::npos;
  EXPECT_TRUE(found) << ::testing::PrintToString(log.lines());
}

TEST(BluetoothBackend_LE_QtTest, AProtocolOfTheOtherKindLeavesNone) {
  Rig rig;
  rig.backend->set_protocol(std::make_shared<BluetoothProtocol_BoschPLR>(false));
  EXPECT_EQ(rig.backend->get_protocol(), nullptr);
  rig.start();  // nothing without a protocol
  rig.settle();
  EXPECT_TRUE(rig.states.empty());
  EXPECT_TRUE(rig.controller->calls.empty());
}

// The real controller, at an address no device has: without an adapter the
// platform refuses at once; with one, the platform or the time limit ends it.
TEST(BluetoothBackend_LE_QtTest, TheRealControllerEndsWithAClearError) {
  const QBluetoothDeviceInfo nobody(QBluetoothAddress(QString("00:00:00:00:00:01")), "nobody", 0);
  {
    auto protocol = std::make_shared<TestProtocol>();
    BluetoothBackend_LE_Qt backend(nullptr, nobody);
    backend.set_protocol(protocol);
    backend.set_setup_time_limit(std::chrono::milliseconds(3000));
    std::vector<State> states;
    std::vector<VNErrorPtr> errors;
    auto s = backend.state_listeners().subscribe([&](State st) { states.push_back(st); });
    auto e = backend.error_listeners().subscribe([&](VNErrorPtr err) { errors.push_back(err); });
    bool done = false;
    backend.init_use_with_protocol([&](VNErrorPtr) { done = true; });
    ASSERT_TRUE(spin_until([&] { return !states.empty() && states.back() == State::Disconnected; }, 10000));
    ASSERT_FALSE(errors.empty());
    auto* first = dynamic_cast<const VNError_BluetoothLE_Qt*>(errors.front().get());
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->get_detail().empty());
    EXPECT_FALSE(done);
  }
  {
    BluetoothBackend_LE_Qt backend(nullptr, nobody);
    backend.set_setup_time_limit(std::chrono::milliseconds(3000));
    std::vector<bool> scan_done;
    backend.scan_for_characteristics([&](bool ok) { scan_done.push_back(ok); });
    ASSERT_TRUE(spin_until([&] { return !scan_done.empty(); }, 10000));
    EXPECT_EQ(scan_done, std::vector<bool>{false});
    EXPECT_EQ(backend.get_characteristic_uuids(), std::nullopt);
  }
}

}  // namespace BluetoothBackend_LE_QtTest
