/*
 * Tests what RFCOMM protocols inherit: the receive buffer, the frame loop, writing to a linked
 * back end and telling listeners about responses. parse_frames() shows the buffer to a check and
 * acts on its answer: 0 drops one byte and asks again, 1 reports a frame and leaves it in the
 * buffer, 2 stops to wait for more bytes. Another answer repeats the loop if the check itself
 * shortened the buffer, and ends it otherwise.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "bluetooth/support/FakeBackend_RFCOMM.h"
#include "bluetooth/support/ResponseRecorder.h"
#include "editcore/units/DimensionFormat.h"

namespace BluetoothProtocolTest {

// Keeps the default on_data_received: every byte stays buffered.
class QuietProtocol : public BluetoothProtocol_RFCOMM {
 public:
  bool provides_dimension_format() const override { return false; }
  using BluetoothProtocol_RFCOMM::emit_response;
};

// A check over frames that start with 0xAA and hold 3 bytes.
int aa_check(const uint8_t* data, int size) {
  // The size test has to come first: the loop does call the check with an empty buffer, where
  // data[0] must not be read.
  if (size == 0) return 2;
  if (data[0] != 0xAA) return 0;
  // More than 3 bytes still count as a frame, so {0xAA, 1, 2, 3} answers 1 and the surplus byte
  // stays behind it.
  return size < 3 ? 2 : 1;
}

TEST(BluetoothProtocolTest, FrameLoopCases) {
  struct Case {
    const char* name;
    std::vector<uint8_t> buffer;
    bool found;
    std::vector<uint8_t> left;
    int checks;  // calls of the check
  } cases[] = {
      {"empty buffer asks the check once", {}, false, {}, 1},
      {"garbage then a frame", {1, 2, 3, 0xAA, 7, 8}, true, {0xAA, 7, 8}, 4},
      {"garbage then a partial frame", {1, 0xAA, 7}, false, {0xAA, 7}, 2},
      {"garbage then a frame start", {1, 2, 0xAA}, false, {0xAA}, 3},
      {"garbage only", {1, 2, 3}, false, {}, 4},
      {"a frame at once", {0xAA, 1, 2, 3}, true, {0xAA, 1, 2, 3}, 1},
  };
  for (const auto& c : cases) {
    QuietProtocol protocol;
    protocol.append_received_bytes(c.buffer.data(), int(c.buffer.size()));
    int checks = 0;
    // For {1, 2, 3} the check answers 0 three times, dropping a byte each time, and a fourth call
    // sees the empty buffer and answers 2. For {1, 2, 3, 0xAA, 7, 8} the fourth call finds the
    // frame instead.
    const bool found = protocol.parse_frames([&](const uint8_t* d, int n) {
      ++checks;
      return aa_check(d, n);
    });
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(checks, c.checks) << c.name;
    EXPECT_EQ(protocol.receive_buffer(), c.left) << c.name;
  }
}

TEST(BluetoothProtocolTest, AnotherAnswerLoopsOnlyWhenTheCheckShortenedTheBuffer) {
  QuietProtocol protocol;
  const std::vector<uint8_t> bytes{5, 6, 7};
  protocol.append_received_bytes(bytes.data(), 3);

  int checks = 0;
  // Nothing was consumed, so asking again would show the same bytes and the loop would not end.
  EXPECT_FALSE(protocol.parse_frames([&](const uint8_t*, int) {
    ++checks;
    return 3;
  })) << "a check that answers 3 without consuming ends the loop";
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(protocol.receive_buffer(), bytes);

  checks = 0;
  // The check sees 3, 2, 1 and then 0 bytes. The first three calls each consume one and are
  // repeated; the last answers 2 and ends the loop, which makes four calls.
  EXPECT_FALSE(protocol.parse_frames([&](const uint8_t*, int n) {
    ++checks;
    if (n == 0) return 2;
    protocol.consume(1);
    return 3;
  }));
  EXPECT_EQ(checks, 4) << "each consuming answer is followed by another check";
  EXPECT_TRUE(protocol.receive_buffer().empty());
}

TEST(BluetoothProtocolTest, ConsumeKeepsTheRestInOrder) {
  QuietProtocol protocol;
  const std::vector<uint8_t> bytes{1, 2, 3, 4};
  protocol.append_received_bytes(bytes.data(), 4);
  // Consuming nothing is allowed and leaves the buffer alone; consuming exactly what is left
  // empties it.
  protocol.consume(0);
  EXPECT_EQ(protocol.receive_buffer(), bytes);
  protocol.consume(1);
  EXPECT_EQ(protocol.receive_buffer(), (std::vector<uint8_t>{2, 3, 4}));
  protocol.consume(3);
  EXPECT_TRUE(protocol.receive_buffer().empty());
}

TEST(BluetoothProtocolTest, TheDefaultModelKeepsEveryByteAndTakesNoCommand) {
  auto protocol = std::make_shared<QuietProtocol>();
  FakeBackend_RFCOMM backend;
  backend.set_protocol(protocol);
  std::vector<uint8_t> bytes(250);
  // The values 0 to 249 all differ, so a lost, repeated or swapped byte would show in the
  // comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
  backend.play(bytes);
  EXPECT_EQ(protocol->receive_buffer(), bytes);
  for (int command = 0; command <= 21; ++command) {
    EXPECT_FALSE(protocol->supports_remote_command(BluetoothRemoteCommand(command))) << command;
    EXPECT_FALSE(protocol->send_remote_command(BluetoothRemoteCommand(command))) << command;
  }
  EXPECT_TRUE(backend.get_writes().empty());
  EXPECT_STREQ(protocol->get_service_uuid(), "00001101-0000-1000-8000-00805f9b34fb");
}

TEST(BluetoothProtocolTest, WritesGoToTheLinkedBackEndWithoutTheTerminatingZero) {
  auto protocol = std::make_shared<QuietProtocol>();
  // With no back end linked the text is dropped, not kept for later: the writes compared below
  // begin with the one made after linking.
  protocol->write_string("no back end");
  FakeBackend_RFCOMM backend;
  backend.set_protocol(protocol);
  protocol->write_string("cfm\r\n");
  // A zero inside a vector is data and is sent, unlike the one that ends a C string.
  protocol->write(std::vector<uint8_t>{0xC0, 0x00});
  EXPECT_EQ(backend.get_writes(),
            (std::vector<std::vector<uint8_t>>{{'c', 'f', 'm', '\r', '\n'}, {0xC0, 0x00}}));
}

TEST(BluetoothProtocolTest, ADroppedListenerIsNotCalledAndIsSweptAfterTheNextEmission) {
  QuietProtocol protocol;
  int first = 0, second = 0;
  // The returned handle keeps the subscription alive, so it has to be stored even though nothing
  // else is done with it.
  auto a = protocol.response_listeners().subscribe([&](BluetoothResponseCPP) { ++first; });
  auto b = protocol.response_listeners().subscribe([&](BluetoothResponseCPP) { ++second; });
  const auto response = BluetoothProtocol::make_value_response(UnitClass::Length, 10, DimensionFormat());
  protocol.emit_response(response);
  // Dropping the handle ends the subscription at once: the second emission reaches the first
  // listener alone, giving counts of 2 and 1. That emission also removes the dead entry, so the
  // size is checked after it.
  b.reset();
  protocol.emit_response(response);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(protocol.response_listeners().size(), 1u);
}

TEST(BluetoothProtocolTest, ResponsesAreMadeWholeInTheirUnitClass) {
  DimensionFormat format;
  format.NMetricLengthDecimals = 4;
  const auto value = BluetoothProtocol::make_value_response(UnitClass::Area, 2.5, format,
                                                            BluetoothResponseCPP::flag_supplementary,
                                                            BluetoothResponseCPP::origin_mount);
  // The device's own code, 204, is kept in a field beside a generic error id, and the response is
  // marked as having no value.
  const auto error = BluetoothProtocol::make_device_error_response(204);
  QuietProtocol protocol;
  // Has to exist before the first emission, since it records responses as they are emitted.
  ResponseRecorder recorder(protocol);
  protocol.emit_response(value);
  protocol.emit_response(error);
  ASSERT_EQ(recorder.responses().size(), 2u);
  EXPECT_TRUE(recorder.all_well_formed());
  const auto& v = recorder.responses()[0];
  EXPECT_EQ(v.unit_class, UnitClass::Area);
  EXPECT_EQ(v.value, 2.5);
  EXPECT_EQ(v.format, format);
  EXPECT_EQ(v.flags, 1u);
  EXPECT_EQ(v.origin_position, 4);
  const auto& e = recorder.responses()[1];
  EXPECT_FALSE(e.has_value);
  EXPECT_EQ(e.error_id, "error:BluetoothError:generic");
  EXPECT_EQ(e.device_error_code, 204);
}

}  // namespace BluetoothProtocolTest
