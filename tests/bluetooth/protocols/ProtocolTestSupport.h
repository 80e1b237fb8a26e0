#pragma once
// Helpers of the tool protocol tests: the Bosch check byte worked out from
// its stated rule, float fields written in a named byte order, and the
// commands a protocol takes.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bluetooth/support/FakeBackend_LE.h"
#include "bluetooth/support/ResponseRecorder.h"
#include "editcore/units/DimensionFormat.h"

class BluetoothProtocol;
class BluetoothProtocol_LE;

namespace ProtocolTestSupport {

// CRC-8 with polynomial 0xA6, initial value 0xAA, no reflection, no final XOR.
uint8_t bosch_crc8(const std::vector<uint8_t>& bytes);
// Bytes of value, most significant first.
std::vector<uint8_t> float_be(float value);
// Bytes of value, least significant first.
std::vector<uint8_t> float_le(float value);
// Bytes of value, most significant first.
std::vector<uint8_t> uint32_be(uint32_t value);
// Writes field into frame at offset.
void put(std::vector<uint8_t>& frame, size_t offset, const std::vector<uint8_t>& field);
// The bytes of a text of hex digits.
std::vector<uint8_t> hex(const std::string& text);
// The command values 0 to 21 that protocol says it supports.
std::vector<int> supported_commands(const BluetoothProtocol& protocol);
// The fuzz seed of the bluetooth_frames target: the model's row of the
// catalogue (0-based), for LE the characteristic's place in its lists, then each
// delivery as a length byte and its bytes.
std::vector<uint8_t> fuzz_seed(int catalogue_row, int characteristic, const std::vector<std::vector<uint8_t>>& deliveries);
// Checks that fuzz/corpus/bluetooth_frames/<name> holds seed; with
// VINDRAL_WRITE_FUZZ_SEEDS=1 in the environment it writes the file first.
void expect_fuzz_seed_file(const std::string& name, const std::vector<uint8_t>& seed);
// frames joined.
std::vector<uint8_t> concat(const std::vector<std::vector<uint8_t>>& frames);
// Bytes of value (below 2^24), most significant first.
std::vector<uint8_t> uint24_be(uint32_t value);
// The bytes of text.
std::vector<uint8_t> text_bytes(const std::string& text);

// The default format shown with template t: its unit slot set to base_unit
// (unless undefined), its decimals (unless negative), and fraction > 0 as
// the smallest inch fraction, reduced. Set through the format's own slot
// lookup, apart from how the protocols fill the members.
DimensionFormat shown_as(DimensionTemplate t, int32_t base_unit, int decimals, uint16_t fraction = 0);

// The metric length format with metre prefix (a MetricPrefix) and decimals.
DimensionFormat shown_in_metric(int8_t prefix, int decimals);

// One reading as a protocol must report it.
struct ExpectedValue {
  UnitClass unit_class;
  double value;  // base units
  DimensionFormat format;
  uint32_t flags = 0;
  // Texts read by parse_decimal keep single-precision steps in their fractions.
  double relative_tolerance = 1e-9;
};
// Checks that got is exactly expected (values to the relative tolerance),
// with no error, origin or second value.
void expect_value(const ResponseRecorder::Recorded& got, const ExpectedValue& expected, const std::string& name);

// An LE protocol on a fake back end whose table has notify on each of
// uuids, switched on through init.
template <typename P>
struct LeFixture {
  std::shared_ptr<P> protocol;
  FakeBackend_LE backend;
  ResponseRecorder recorder;
  LeFixture(std::shared_ptr<P> p, const std::vector<std::string>& uuids)
      : protocol(std::move(p)), backend(notifying(uuids)), recorder(*protocol) {
    backend.set_protocol(protocol);
    backend.init_use_with_protocol(nullptr);
  }
  // Bytes straight into the protocol, as a back end hands them on uuid.
  void deliver(const std::string& uuid, const std::vector<uint8_t>& bytes) {
    protocol->on_characteristic_data_received(uuid, bytes);
  }
  static std::vector<FakeBackend_LE::Characteristic> notifying(const std::vector<std::string>& uuids) {
    std::vector<FakeBackend_LE::Characteristic> table;
    for (const auto& u : uuids) table.push_back({u, true, false});
    return table;
  }
};

// A notification and the length it must give in the default format.
struct LengthCase {
  const char* name;
  std::string uuid;
  std::vector<uint8_t> bytes;
  bool reported;  // false: no response at all
  double mm;
};
// Plays each case into a new P on a back end notifying uuids.
template <typename P>
void expect_default_lengths(const std::vector<std::string>& uuids, const std::vector<LengthCase>& cases) {
  for (const auto& c : cases) {
    LeFixture<P> fx(std::make_shared<P>(), uuids);
    fx.deliver(c.uuid, c.bytes);
    const auto& got = fx.recorder.responses();
    ASSERT_EQ(got.size(), c.reported ? 1u : 0u) << c.name << "\n" << fx.recorder.describe();
    if (c.reported) expect_value(got[0], {UnitClass::Length, c.mm, DimensionFormat()}, c.name);
  }
}

// Runs init of make()'s protocol with every kind of completion of the
// enables and checks that it switches on notifications of uuids in this
// order, each after the one before completed, writes nothing, and calls
// done exactly after the last, also when each completes with an error.
void expect_notifications_in_turn(const std::function<std::shared_ptr<BluetoothProtocol_LE>()>& make,
                                  const std::vector<std::string>& uuids);
// Checks that protocol takes no command: none supported, each of 0 to 21
// refused, nothing written to backend.
void expect_no_remote_commands(BluetoothProtocol& protocol, const FakeBackend_LE& backend);
// A UUID text in upper case.
std::string upper(const std::string& uuid);

}  // namespace ProtocolTestSupport
