#include "bluetooth/transport/BluetoothBackend_RFCOMM_Qt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bluetooth/transport/VNError_BluetoothRFCOMM_Qt.h"
#include "bluetooth/protocol/BluetoothProtocol_RFCOMM.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschGLM120.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschPLR.h"
#include "bluetooth/support/FakeRfcommSocketPort.h"
#include "library/support/LogCapture.h"
#include "support/QtSpin.h"

namespace BluetoothBackend_RFCOMM_QtTest {

using State = BluetoothBackend::State;
using Answer = FakeRfcommSocketPort::Answer;

const char* const kAddress = "00:13:43:A1:B2:C3";

// A serial model that keeps each chunk's size and consumes it.
class ChunkProtocol : public BluetoothProtocol_RFCOMM {
 public:
  bool provides_dimension_format() const override { return false; }
  void on_data_received() override {
    chunks.push_back(static_cast<int>(receive_buffer().size()));
    consume(static_cast<int>(receive_buffer().size()));
  }
  std::vector<int> chunks;
};

// A back end on fake sockets, with everything it tells recorded.
struct Rig {
  explicit Rig(Answer answer = Answer::ConnectAtOnce)
      : backend(nullptr, QBluetoothAddress(QString(kAddress)), [this, answer](QObject* parent) {
          auto* socket = new FakeRfcommSocketPort(parent);
          socket->answer = answer;
          sockets.push_back(socket);
          return socket;
        }) {
    backend.set_protocol(protocol);
  }
  FakeRfcommSocketPort& socket() { return *sockets.back(); }
  void start() {
    backend.init_use_with_protocol([this](VNErrorPtr e) { done.push_back(e == nullptr); });
  }
  std::vector<std::string> error_details() const {
    std::vector<std::string> out;
    for (const auto& e : errors) {
      auto* rfcomm = dynamic_cast<const VNError_BluetoothRFCOMM_Qt*>(e.get());
      out.push_back(rfcomm != nullptr ? rfcomm->get_detail() : "(other error)");
    }
    return out;
  }

  std::vector<FakeRfcommSocketPort*> sockets;
  std::shared_ptr<ChunkProtocol> protocol = std::make_shared<ChunkProtocol>();
  BluetoothBackend_RFCOMM_Qt backend;
  std::vector<State> states;
  std::vector<VNErrorPtr> errors;
  std::vector<int> device_errors;
  std::vector<bool> done;
  std::shared_ptr<BluetoothBackend::StateListeners::Listener> state_listener =
      backend.state_listeners().subscribe([this](State s) { states.push_back(s); });
  std::shared_ptr<BluetoothBackend::ErrorListeners::Listener> error_listener =
      backend.error_listeners().subscribe([this](VNErrorPtr e) { errors.push_back(e); });
  std::shared_ptr<BluetoothProtocol::DeviceErrorListeners::Listener> device_listener =
      protocol->device_error_listeners().subscribe([this](int code) { device_errors.push_back(code); });
};

// What the socket does after the connection attempt starts.
struct StateCase {
  const char* label;
  Answer answer;
  std::function<void(Rig&)> then;
  std::vector<State> states;
  std::vector<std::string> errors;
  std::vector<int> device_errors;
  size_t done;
  State final_state;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.label; }

class RfcommStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(RfcommStates, AnnounceTheStatesAndErrorsOfTheSocketsReports) {
  const StateCase& c = GetParam();
  Rig rig(c.answer);
  rig.start();
  if (c.then) c.then(rig);
  EXPECT_EQ(rig.states, c.states);
  EXPECT_EQ(rig.error_details(), c.errors);
  EXPECT_EQ(rig.device_errors, c.device_errors);
  EXPECT_EQ(rig.done.size(), c.done);
  EXPECT_EQ(rig.backend.get_state(), c.final_state);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RfcommStates,
    ::testing::Values(
        StateCase{"connected at once", Answer::ConnectAtOnce, nullptr, {State::Connecting, State::Connected}, {}, {},
                  1, State::Connected},
        StateCase{"error from inside the connect call",
                  Answer::ErrorAtOnce,
                  nullptr,
                  {State::Connecting, State::Disconnected},
                  {"Service cannot be found"},
                  {0},
                  0,
                  State::Disconnected},
        StateCase{"connected later, then disconnect",
                  Answer::Later,
                  [](Rig& r) {
                    r.socket().report_connected();
                    r.backend.disconnect();
                  },
                  {State::Connecting, State::Connected, State::Disconnecting, State::Disconnected},
                  {},
                  {},
                  1,
                  State::Disconnected},
        StateCase{"disconnect while connecting",
                  Answer::Later,
                  [](Rig& r) { r.backend.disconnect(); },
                  {State::Connecting, State::Disconnecting, State::Disconnected},
                  {},
                  {},
                  0,
                  State::Disconnected},
        StateCase{"closing that the socket reports later",
                  Answer::Later,
                  [](Rig& r) {
                    r.socket().report_connected();
                    r.socket().closing = FakeRfcommSocketPort::Closing::Later;
                    r.backend.disconnect();
                  },
                  {State::Connecting, State::Connected, State::Disconnecting},
                  {},
                  {},
                  1,
                  State::Disconnecting},
        StateCase{"error while connected waits for the disconnected report",
                  Answer::ConnectAtOnce,
                  [](Rig& r) { r.socket().fail(1, "Connection reset"); },
                  {State::Connecting, State::Connected},
                  {"Connection reset"},
                  {0},
                  1,
                  State::Connected},
        StateCase{"error while connected, then the link drops",
                  Answer::ConnectAtOnce,
                  [](Rig& r) {
                    r.socket().fail(1, "Connection reset");
                    r.socket().report_disconnected();
                  },
                  {State::Connecting, State::Connected, State::Disconnected},
                  {"Connection reset"},
                  {0},
                  1,
                  State::Disconnected},
        StateCase{"disconnect after the failed attempt",
                  Answer::ErrorAtOnce,
                  [](Rig& r) { r.backend.disconnect(); },
                  {State::Connecting, State::Disconnected},
                  {"Service cannot be found"},
                  {0},
                  0,
                  State::Disconnected},
        StateCase{"a second error after the failed attempt",
                  Answer::ErrorAtOnce,
                  [](Rig& r) { r.socket().fail(5, "Operation error"); },
                  {State::Connecting, State::Disconnected},
                  {"Service cannot be found", "Operation error"},
                  {0, 0},
                  0,
                  State::Disconnected}));

TEST(BluetoothBackend_RFCOMM_QtTest, ConnectsToTheProtocolsServiceAtTheAddress) {
  Rig rig;
  rig.start();
  ASSERT_FALSE(rig.socket().calls.empty());
  EXPECT_EQ(rig.socket().calls.front(), std::string("connect ") + kAddress + " 00001101-0000-1000-8000-00805f9b34fb");
}

// A model that writes an opening frame does so before Connected is told.
TEST(BluetoothBackend_RFCOMM_QtTest, TheOpeningFrameIsWrittenBeforeConnected) {
  Rig rig;
  auto plr = std::make_shared<BluetoothProtocol_BoschPLR>(true);
  rig.backend.set_protocol(plr);
  std::vector<size_t> writes_at_connected;
  auto listener = rig.backend.state_listeners().subscribe([&](State s) {
    if (s == State::Connected) writes_at_connected.push_back(rig.socket().calls.size());
  });
  rig.start();
  ASSERT_EQ(writes_at_connected.size(), 1u);
  ASSERT_GE(rig.socket().calls.size(), 2u);
  EXPECT_EQ(rig.socket().calls[1].rfind("write ", 0), 0u) << rig.socket().calls[1];
  EXPECT_EQ(writes_at_connected[0], rig.socket().calls.size());
  EXPECT_EQ(plr->get_backend(), &rig.backend);
}

TEST(BluetoothBackend_RFCOMM_QtTest, WaitingBytesReachTheProtocolInChunksOfAHundred) {
  const struct {
    size_t waiting;
    std::vector<int> chunks;
    std::vector<int64_t> reads;
  } cases[] = {
      {250, {100, 100, 50}, {100, 100, 50}},
      {100, {100}, {100, 0}},
      {1, {1}, {1}},
      {0, {}, {0}},
      {300, {100, 100, 100}, {100, 100, 100, 0}},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.start();
    rig.socket().send(std::vector<uint8_t>(c.waiting, 0x41));
    EXPECT_EQ(rig.protocol->chunks, c.chunks) << c.waiting;
    EXPECT_EQ(rig.socket().read_sizes, c.reads) << c.waiting;
  }
}

TEST(BluetoothBackend_RFCOMM_QtTest, ASecondAttemptReplacesTheFirstSocket) {
  Rig rig(Answer::Later);
  const int before = FakeRfcommSocketPort::alive;
  rig.start();
  rig.start();
  EXPECT_EQ(rig.sockets.size(), 2u);
  EXPECT_EQ(FakeRfcommSocketPort::alive, before + 1);
  EXPECT_EQ(rig.backend.get_state(), State::Connecting);
  EXPECT_EQ(rig.states, (std::vector<State>{State::Connecting}));
  rig.socket().report_connected();
  EXPECT_EQ(rig.done, (std::vector<bool>{true}));  // only the second attempt's on_done
}

// A listener that starts again from inside the socket's error report: the
// socket whose signal is running is not deleted under it.
TEST(BluetoothBackend_RFCOMM_QtTest, ANewAttemptFromInsideAReportKeepsTheReportingSocketAlive) {
  Rig rig(Answer::ErrorAtOnce);
  int restarts = 0;
  auto listener = rig.backend.state_listeners().subscribe([&](State s) {
    if (s == State::Disconnected && restarts++ == 0) rig.start();
  });
  rig.start();
  EXPECT_EQ(rig.sockets.size(), 2u);
  EXPECT_TRUE(spin_until([] { return FakeRfcommSocketPort::alive <= 1; }, 2000));
}

TEST(BluetoothBackend_RFCOMM_QtTest, WithoutSocketOrProtocolNothingHappens) {
  Rig rig;
  rig.backend.disconnect();
  EXPECT_EQ(rig.backend.write("ab", 2), -1);
  EXPECT_TRUE(rig.states.empty());
  EXPECT_EQ(rig.backend.get_state(), State::Disconnected);
  // An LE model leaves the back end without a protocol, and then nothing starts.
  rig.backend.set_protocol(std::make_shared<BluetoothProtocol_BoschGLM120>());
  EXPECT_EQ(rig.backend.get_protocol(), nullptr);
  EXPECT_EQ(rig.protocol->get_backend(), nullptr);
  rig.start();
  EXPECT_TRUE(rig.sockets.empty());
  EXPECT_TRUE(rig.states.empty());
}

TEST(BluetoothBackend_RFCOMM_QtTest, WritesGoToTheSocketUnchanged) {
  Rig rig;
  rig.start();
  EXPECT_EQ(rig.backend.write("\x01\xff", 2), 2);
  rig.socket().write_result = -1;
  EXPECT_EQ(rig.backend.write("x", 1), -1);
  EXPECT_EQ(rig.socket().calls[rig.socket().calls.size() - 2], "write 01ff");
}

TEST(BluetoothBackend_RFCOMM_QtTest, DestructionWhileConnectedTellsOnlyLiveListenersOnce) {
  const int before = FakeRfcommSocketPort::alive;
  auto rig = std::make_unique<Rig>();
  rig->start();
  std::vector<State> heard;
  auto live = rig->backend.state_listeners().subscribe([&](State s) { heard.push_back(s); });
  auto dropped = rig->backend.state_listeners().subscribe([](State) { ADD_FAILURE() << "a dropped listener heard"; });
  dropped.reset();
  auto protocol = rig->protocol;
  rig.reset();
  EXPECT_EQ(heard, (std::vector<State>{State::Disconnected}));
  EXPECT_EQ(FakeRfcommSocketPort::alive, before);
  // The protocol outlives the back end without pointing into it.
  EXPECT_EQ(protocol->get_backend(), nullptr);
}

TEST(BluetoothBackend_RFCOMM_QtTest, ASetUpThatTakesTooLongEndsWithTimeout) {
  const Answer answers[] = {Answer::Never, Answer::Later};
  for (Answer answer : answers) {
    Rig rig(answer);
    rig.backend.set_setup_time_limit(std::chrono::milliseconds(20));
    rig.start();
    EXPECT_TRUE(spin_until([&] { return rig.backend.get_state() == State::Disconnected; }, 5000));
    EXPECT_EQ(rig.error_details(), std::vector<std::string>{"timeout"});
    EXPECT_EQ(rig.states, (std::vector<State>{State::Connecting, State::Disconnected}));
    EXPECT_EQ(rig.socket().calls.back(), "disconnect");
    EXPECT_TRUE(rig.done.empty());
  }
  // A connection made in time is not ended by the limit.
  Rig rig(Answer::ConnectAtOnce);
  rig.backend.set_setup_time_limit(std::chrono::milliseconds(20));
  rig.start();
  spin_until([] { return false; }, 80);
  EXPECT_EQ(rig.backend.get_state(), State::Connected);
  EXPECT_TRUE(rig.errors.empty());
}

TEST(BluetoothBackend_RFCOMM_QtTest, LogsTheSocketsReports) {
  LogCapture log;
  {
    Rig rig(Answer::ErrorAtOnce);
    rig.start();
  }
  const std::vector<std::string> lines = log.lines();
  auto has = [&](const std::string& text) {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("stateChanged 1")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("socket error 2: Service cannot be found"));
  EXPECT_TRUE(has("socket state after error: 1"));
  EXPECT_TRUE(has("~BluetoothBackend_RFCOMM_Qt"));
}

// The real socket, at an address no device has: without an adapter the
// platform refuses at once; with one, the platform or the time limit ends it.
TEST(BluetoothBackend_RFCOMM_QtTest, TheRealSocketEndsWithAClearError) {
  auto protocol = std::make_shared<ChunkProtocol>();
  BluetoothBackend_RFCOMM_Qt backend(nullptr, QBluetoothAddress(QString("00:00:00:00:00:01")));
  backend.set_protocol(protocol);
  backend.set_setup_time_limit(std::chrono::milliseconds(3000));
  std::vector<State> states;
  std::vector<VNErrorPtr> errors;
  std::vector<int> device_errors;
  auto s = backend.state_listeners().subscribe([&](State st) { states.push_back(st); });
  auto e = backend.error_listeners().subscribe([&](VNErrorPtr err) { errors.push_back(err); });
  auto d = protocol->device_error_listeners().subscribe([&](int code) { device_errors.push_back(code); });
  bool done = false;
  backend.init_use_with_protocol([&](VNErrorPtr) { done = true; });
  ASSERT_TRUE(spin_until([&] { return backend.get_state() == State::Disconnected; }, 10000));
  ASSERT_FALSE(errors.empty());
  auto* first = dynamic_cast<const VNError_BluetoothRFCOMM_Qt*>(errors.front().get());
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->get_detail().empty());
  EXPECT_EQ(states.back(), State::Disconnected);
  EXPECT_FALSE(done);
  if (first->get_detail() != "timeout") {
    ASSERT_FALSE(device_errors.empty());
    EXPECT_EQ(device_errors.front(), 0);
  }
}

}  // namespace BluetoothBackend_RFCOMM_QtTest
