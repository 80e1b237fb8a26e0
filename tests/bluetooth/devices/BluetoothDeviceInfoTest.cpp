/*
 * Checks the table of known devices: its lookup by id, the name rules and characteristic lists of
 * its rows, the protocol objects their factories make, and the sort by name. Expected values are
 * written out here, so a change to a listed row has to be repeated in the matching case.
 * get_devices hands out pointers to the rows, and several tests compare those pointers rather than
 * the contents. Where a factory passes a variant to its protocol, the test observes it through
 * behaviour: a supported command, a characteristic, or the request that the fake LE back end
 * records.
 */
#include "bluetooth/devices/BluetoothDeviceInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "bluetooth/protocol/BluetoothProtocol_LE.h"
#include "bluetooth/protocol/BluetoothProtocol_RFCOMM.h"
#include "bluetooth/protocols/BluetoothProtocol_Ada_Cosmo120.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschGLM100.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschGLM120.h"
#include "bluetooth/protocols/BluetoothProtocol_BoschPLR.h"
#include "bluetooth/protocols/BluetoothProtocol_Cem.h"
#include "bluetooth/protocols/BluetoothProtocol_Einhell_TE_LD_60.h"
#include "bluetooth/protocols/BluetoothProtocol_Fnirsi_IR40.h"
#include "bluetooth/protocols/BluetoothProtocol_General_DigitalAngleFinder.h"
#include "bluetooth/protocols/BluetoothProtocol_HiltiPD38.h"
#include "bluetooth/protocols/BluetoothProtocol_Laitz.h"
#include "bluetooth/protocols/BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro.h"
#include "bluetooth/protocols/BluetoothProtocol_LeicaLE.h"
#include "bluetooth/protocols/BluetoothProtocol_Leica_D3a.h"
#include "bluetooth/protocols/BluetoothProtocol_LomvumE60.h"
#include "bluetooth/protocols/BluetoothProtocol_Magpie_VH80.h"
#include "bluetooth/protocols/BluetoothProtocol_MeetMidekeNoyafa.h"
#include "bluetooth/protocols/BluetoothProtocol_Mileseey.h"
#include "bluetooth/protocols/BluetoothProtocol_Renpho.h"
#include "bluetooth/protocols/BluetoothProtocol_Sola.h"
#include "bluetooth/protocols/BluetoothProtocol_Stanley.h"
#include "bluetooth/protocols/BluetoothProtocol_eTape16.h"
#include "bluetooth/support/FakeBackend_LE.h"

namespace BluetoothDeviceInfoTest {

using Info = BluetoothDeviceInfo;

// Also used for numbers without a row, such as 0, 92 and -1, to reach the lookup's fallback.
BluetoothDeviceID id_of(int32_t value) { return static_cast<BluetoothDeviceID>(value); }

std::vector<std::string> models_of(const std::vector<const Info*>& rows) {
  std::vector<std::string> models;
  for (const Info* row : rows) models.push_back(row->model);
  return models;
}

// The protocol class of each protocol_type number, as the class list names them.
const std::map<int32_t, std::type_index>& classes_by_type() {
  // Keyed by the number stored in protocol_type, which is separate from the device id, as several
  // devices can share one protocol class. A new protocol class needs an entry here, or the factory
  // test stops at the first row that uses it.
  static const std::map<int32_t, std::type_index> classes{
      {1, typeid(BluetoothProtocol_BoschGLM100)},
      {2, typeid(BluetoothProtocol_BoschGLM120)},
      {3, typeid(BluetoothProtocol_BoschPLR)},
      {4, typeid(BluetoothProtocol_CemIldm80c)},
      {5, typeid(BluetoothProtocol_CemIldm150)},
      {6, typeid(BluetoothProtocol_HiltiPD38)},
      {7, typeid(BluetoothProtocol_Leica_D3a)},
      {8, typeid(BluetoothProtocol_LeicaD810)},
      {9, typeid(BluetoothProtocol_LeicaX4)},
      {10, typeid(BluetoothProtocol_Mileseey)},
      {11, typeid(BluetoothProtocol_Einhell_TE_LD_60)},
      {12, typeid(BluetoothProtocol_Laserliner_LaserRangeMasterT4Pro)},
      {13, typeid(BluetoothProtocol_Stanley_TLM99s)},
      {14, typeid(BluetoothProtocol_Stanley_TLM99si)},
      {15, typeid(BluetoothProtocol_Stanley_TLM165si)},
      {16, typeid(BluetoothProtocol_Laitz)},
      {17, typeid(BluetoothProtocol_Meet)},
      {18, typeid(BluetoothProtocol_Mideke)},
      {19, typeid(BluetoothProtocol_Magpie_VH80)},
      {20, typeid(BluetoothProtocol_General_DigitalAngleFinder)},
      {21, typeid(BluetoothProtocol_eTape16)},
      {22, typeid(BluetoothProtocol_Ada_Cosmo120)},
      {23, typeid(BluetoothProtocol_Renpho)},
      {24, typeid(BluetoothProtocol_LomvumE60)},
      {25, typeid(BluetoothProtocol_Fnirsi_IR40)},
      {26, typeid(BluetoothProtocol_Noyafa_nf273)},
      {27, typeid(BluetoothProtocol_SolaGoSmart)},
      {28, typeid(BluetoothProtocol_SolaCito)},
  };
  return classes;
}

TEST(BluetoothDeviceInfoTest, EveryIdFindsItsOwnRowAndOthersTheEmptyRow) {
  // The ids run without a gap from 1 to 91, so this range has to grow together with the table.
  for (int32_t value = 1; value <= 91; ++value) {
    const Info row = Info::get_by_id(id_of(value));
    EXPECT_EQ(row.id, id_of(value));
    EXPECT_FALSE(row.vendor.empty()) << value;
    EXPECT_FALSE(row.model.empty()) << value;
    EXPECT_EQ(row.match_result, Info::MatchResult::NeedsIdentification) << value;
    EXPECT_TRUE(row.extra_characteristics.empty()) << value;
  }
  // The values next to the valid range on both sides, 0 and 92, and a negative one. None of them
  // makes the lookup fail; it returns a row with id 0, no factory and empty texts, so a caller can
  // tell a miss by the id.
  for (int32_t value : {0, 92, -1}) {
    const Info row = Info::get_by_id(id_of(value));
    EXPECT_EQ(row.id, id_of(0)) << value;
    EXPECT_EQ(static_cast<int32_t>(row.kind), 0) << value;
    EXPECT_EQ(row.protocol_type, 0) << value;
    EXPECT_FALSE(row.protocol_factory) << value;
    EXPECT_TRUE(row.vendor.empty() && row.model.empty() && row.name_pattern.empty()) << value;
    EXPECT_TRUE(row.characteristics.empty()) << value;
  }
}

// Rows as the table lists them: id, vendor, model and the name rule.
TEST(BluetoothDeviceInfoTest, RowsCarryTheirNamesAndRules) {
  // Patterns are compared here exactly as stored, so case and spaces matter: the pattern of row 31
  // ends in a space, and the pattern of row 1 is spelled differently from its model. The listed
  // rows with the rule Any have an empty pattern.
  const struct {
    int32_t id;
    const char* vendor;
    const char* model;
    Info::Kind kind;
    Info::NameMatch rule;
    const char* pattern;
  } cases[] = {
      {1, "Bosch", "GLM50c", Info::Kind::Classic, Info::NameMatch::Prefix, "Bosch GLM50C"},
      {2, "Bosch", "GLM100c", Info::Kind::Classic, Info::NameMatch::Prefix, "BOSCH GLM100C"},
      {36, "Ridgit", "micro LM-400", Info::Kind::Classic, Info::NameMatch::Any, ""},
      {42, "Calculated Industries", "Laser Dimension Master 165-BT", Info::Kind::LowEnergy, Info::NameMatch::Any, ""},
      {31, "Hilti", "PD-I", Info::Kind::LowEnergy, Info::NameMatch::Prefix, "PD-I "},
      {25, "W\xc3\xbcrth", "WDM 6-22", Info::Kind::LowEnergy, Info::NameMatch::Prefix, "WDM 6-22"},
      {67, "Liang Fang Shen Qi", "Laser Measure", Info::Kind::LowEnergy, Info::NameMatch::Exact, "KCsoft"},
      {68, "Mileseey", "T7", Info::Kind::LowEnergy, Info::NameMatch::Regex, "T7|Mileseey T7"},
      {70, "Mileseey", "P9", Info::Kind::LowEnergy, Info::NameMatch::Regex, "SEELAND|Mileseey P9"},
      {75, "Condtrol", "XP3", Info::Kind::LowEnergy, Info::NameMatch::Regex, "^[ ]?XP3[ _]PRO$"},
      {77, "Condtrol", "XP3 Green", Info::Kind::LowEnergy, Info::NameMatch::Contains, "XP3 Green"},
      {73, "Mileseey", "M130", Info::Kind::LowEnergy, Info::NameMatch::Exact, "M130"},
      {58, "Renpho", "RF-BMF01", Info::Kind::LowEnergy, Info::NameMatch::Exact, "ES-Tape"},
      {61, "Noyafa", "NF-273", Info::Kind::LowEnergy, Info::NameMatch::Prefix, "NF27-"},
  };
  for (const auto& c : cases) {
    const Info row = Info::get_by_id(id_of(c.id));
    EXPECT_EQ(row.vendor, c.vendor) << c.id;
    EXPECT_EQ(row.model, c.model) << c.id;
    EXPECT_EQ(row.kind, c.kind) << c.id;
    EXPECT_EQ(row.name_match, c.rule) << c.id;
    EXPECT_EQ(row.name_pattern, c.pattern) << c.id;
  }
}

TEST(BluetoothDeviceInfoTest, AllRowsInTableOrderAndTheLeOnlyList) {
  const auto all = Info::get_devices(false);
  ASSERT_EQ(all.size(), 91u);
  EXPECT_EQ(all.front()->model, "GLM50c");
  EXPECT_EQ(all.back()->model, "NF-273");
  // One slot per id up to 91; slot 0 stays unused, which allows indexing by the id itself.
  std::vector<bool> seen(92, false);
  for (const Info* row : all) {
    const auto value = static_cast<int32_t>(row->id);
    ASSERT_TRUE(value >= 1 && value <= 91) << value;
    // With 91 rows, values from 1 to 91 and no value twice, each id occurs exactly once.
    EXPECT_FALSE(seen[value]) << value;
    seen[value] = true;
  }
  const auto le = Info::get_devices(true);
  ASSERT_EQ(le.size(), 76u);
  std::vector<const Info*> expected;
  // copy_if keeps the order, so the LE list has to be the full list with the classic rows left
  // out, down to the same pointers.
  std::copy_if(all.begin(), all.end(), std::back_inserter(expected),
               [](const Info* row) { return row->kind == Info::Kind::LowEnergy; });
  EXPECT_EQ(le, expected);
  // A second fill adds nothing and moves nothing.
  Info::init_bluetooth_devices();
  // Pointers are compared, so this also shows that rows handed out before the second fill are
  // still the ones in the table.
  EXPECT_EQ(Info::get_devices(false), all);
}

// Each factory makes a new object of the class that protocol_type names,
// over the transport of the row's kind.
TEST(BluetoothDeviceInfoTest, FactoriesMakeTheClassOfTheirProtocolType) {
  for (const Info* row : Info::get_devices(false)) {
    const auto value = static_cast<int32_t>(row->id);
    ASSERT_EQ(classes_by_type().count(row->protocol_type), 1u) << value;
    const std::shared_ptr<BluetoothProtocol> protocol = Info::create_protocol(row->id);
    ASSERT_NE(protocol, nullptr) << value;
    // typeid gives the dynamic class when applied to a reference to a polymorphic object; applied
    // to the pointer it would give only the declared pointer type.
    const BluetoothProtocol& made = *protocol;
    EXPECT_EQ(std::type_index(typeid(made)), classes_by_type().at(row->protocol_type)) << value;
    const bool le = dynamic_cast<BluetoothProtocol_LE*>(protocol.get()) != nullptr;
    const bool classic = dynamic_cast<BluetoothProtocol_RFCOMM*>(protocol.get()) != nullptr;
    // Both casts are compared with the kind, so a class that derives from the wrong transport,
    // from both or from neither fails.
    EXPECT_EQ(le, row->kind == Info::Kind::LowEnergy) << value;
    EXPECT_EQ(classic, row->kind == Info::Kind::Classic) << value;
    // The first object is still alive here, so a different address proves that a new one was made.
    EXPECT_NE(Info::create_protocol(row->id), protocol) << value;
  }
  // For an id without a row the result is null rather than an exception.
  EXPECT_EQ(Info::create_protocol(id_of(0)), nullptr);
  EXPECT_EQ(Info::create_protocol(id_of(92)), nullptr);
}

TEST(BluetoothDeviceInfoTest, BoschPlrRowsSwitchRemoteCommandsOnOnlyForTheGlm50c) {
  const std::pair<int32_t, bool> cases[] = {{1, true}, {10, false}, {11, false}, {12, false}};
  for (const auto& [value, on] : cases) {
    // The question is put to a freshly made protocol, so the answer comes from what the factory
    // set up and not from a connected device.
    const auto protocol = Info::create_protocol(id_of(value));
    ASSERT_NE(protocol, nullptr) << value;
    EXPECT_EQ(protocol->supports_remote_command(BluetoothRemoteCommand::trigger_measurement), on) << value;
  }
}

TEST(BluetoothDeviceInfoTest, LaitzRowsPassTheirVariant) {
  // Row 39 uses a characteristic of its own, while rows 40 to 42 share one.
  const std::pair<int32_t, const char*> cases[] = {{39, "00000022-0000-1000-8000-00805f9b34fb"},
                                                   {40, "0000ff02-0000-1000-8000-00805f9b34fb"},
                                                   {41, "0000ff02-0000-1000-8000-00805f9b34fb"},
                                                   {42, "0000ff02-0000-1000-8000-00805f9b34fb"}};
  for (const auto& [value, uuid] : cases) {
    const auto protocol = std::dynamic_pointer_cast<BluetoothProtocol_Laitz>(Info::create_protocol(id_of(value)));
    ASSERT_NE(protocol, nullptr) << value;
    EXPECT_STREQ(protocol->get_characteristic_uuid(), uuid) << value;
  }
}

// The variant shows in the trigger request: Condtrol XP3, XP4, XP3 Green
// and Stier SLE-120 take the ATK one; M130, XP3 Green's neighbours and the
// Hersch rows (which pass the P7's variant) the dt one.
TEST(BluetoothDeviceInfoTest, MileseeyRowsPassTheirVariant) {
  const std::string uuid = "0000ffb2-0000-1000-8000-00805f9b34fb";
  // The fake back end records a write as the word write, the characteristic and the bytes in
  // hexadecimal, so the expected entries are built in that form.
  const std::string atk = "write " + uuid + " 41544b30303123";
  const std::string dt = "write " + uuid + " 64740d0a00";
  const std::pair<int32_t, std::string> cases[] = {{75, atk}, {76, atk}, {77, atk}, {87, atk}, {73, dt},
                                                   {72, dt},  {68, dt},  {90, dt},  {91, dt},  {65, dt}};
  for (const auto& [value, request] : cases) {
    auto protocol = Info::create_protocol(id_of(value));
    ASSERT_NE(std::dynamic_pointer_cast<BluetoothProtocol_Mileseey>(protocol), nullptr) << value;
    // A fresh back end for each row keeps the recorded calls apart. The protocol is attached and
    // initialised before the command, so that the request has somewhere to go.
    FakeBackend_LE backend({{uuid, true, false}});
    backend.set_protocol(protocol);
    backend.init_use_with_protocol(nullptr);
    EXPECT_TRUE(protocol->send_remote_command(BluetoothRemoteCommand::trigger_measurement)) << value;
    ASSERT_FALSE(backend.get_calls().empty()) << value;
    // The last entry is taken, since connecting may have recorded calls of its own before the
    // request.
    EXPECT_EQ(backend.get_calls().back(), request) << value;
  }
}

// The characteristic lists, written out as the tools offer them.
TEST(BluetoothDeviceInfoTest, LeRowsCarryTheirModelsCharacteristics) {
  const std::string leica = "3ab10100-f831-4395-b29d-570977d5bf94";
  // Fills two digits into the shared uuid pattern: 0d gives 3ab1010d-f831-4395-b29d-570977d5bf94.
  // The service part of the pair is the same each time.
  auto leica_pair = [&](const char* c) { return GattCharacteristicId{leica, std::string("3ab101") + c + "-f831-4395-b29d-570977d5bf94"}; };
  const std::vector<GattCharacteristicId> d810_short{leica_pair("01"), leica_pair("02")};
  const std::vector<GattCharacteristicId> d810_long{leica_pair("01"), leica_pair("02"), leica_pair("03"), leica_pair("04")};
  const std::vector<GattCharacteristicId> laitz_other{
      {"0000ff12-0000-1000-8000-00805f9b34fb", "0000ff02-0000-1000-8000-00805f9b34fb"}};
  const std::vector<GattCharacteristicId> mileseey{
      {"0000ffb0-0000-1000-8000-00805f9b34fb", "0000ffb2-0000-1000-8000-00805f9b34fb"}};
  const std::vector<GattCharacteristicId> gatt_0783{
      {"0783b03e-8535-b5a0-7140-a304d2495cb7", "0783b03e-8535-b5a0-7140-a304d2495cb8"}};
  // Lists are compared as vectors, so the order of the characteristics counts as well as their
  // content; row 33, for example, names fff2 before fff1.
  const struct {
    int32_t id;
    std::vector<GattCharacteristicId> list;
  } cases[] = {
      {3, {{"02a6c0d0-0451-4000-b000-fb3210111989", "02a6c0d1-0451-4000-b000-fb3210111989"}}},
      {33, {{"0000fff0-0000-1000-8000-00805f9b34fb", "0000fff2-0000-1000-8000-00805f9b34fb"},
            {"0000fff0-0000-1000-8000-00805f9b34fb", "0000fff1-0000-1000-8000-00805f9b34fb"}}},
      {39, {{"00000020-0000-1000-8000-00805f9b34fb", "00000022-0000-1000-8000-00805f9b34fb"}}},
      {40, laitz_other},
      {41, laitz_other},
      {42, laitz_other},
      {23, {leica_pair("0d"), leica_pair("0f"), leica_pair("10"), leica_pair("12"), leica_pair("11"),
            leica_pair("21"), leica_pair("22")}},
      {14, d810_short}, {17, d810_long}, {18, d810_short}, {19, d810_short}, {16, d810_long},
      {31, d810_short}, {29, d810_short}, {28, d810_long},  {26, d810_short}, {27, d810_long},
      {75, mileseey},   {90, mileseey},   {49, mileseey},
      {45, {{"", "fffffff1-0000-0000-0000-004e00570049"}}},
      {46, {{"0000cafe-0000-1000-8000-00805f9b34fb", "0000fff2-0000-1000-8000-00805f9b34fb"},
            {"0000cafe-0000-1000-8000-00805f9b34fb", "0000fff3-0000-1000-8000-00805f9b34fb"}}},
      {62, gatt_0783},  {51, gatt_0783},  {58, gatt_0783},
      {63, {{"0000fff0-0000-1000-8000-00805f9b34fb", "0000fff1-0000-1000-8000-00805f9b34fb"}}},
      {61, {{"0000fff0-0000-1000-8000-00805f9b34fb", "0000fff7-0000-1000-8000-00805f9b34fb"}}},
      {52, {{"23455100-8322-1805-a3da-78e4000c659c", "23455102-8322-1805-a3da-78e4000c659c"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Info::get_by_id(id_of(c.id)).characteristics, c.list) << c.id;
  // Goes beyond the sample above: over the whole table, LE rows must have at least one
  // characteristic and classic rows none.
  for (const Info* row : Info::get_devices(false)) {
    EXPECT_EQ(row->characteristics.empty(), row->kind == Info::Kind::Classic) << static_cast<int32_t>(row->id);
  }
}

// Sorting both pointer lists by address makes the order irrelevant, so equality means that no row
// was lost, added or doubled. The sorts work on copies and leave the caller's lists alone.
bool is_permutation_of_catalogue(const std::vector<const Info*>& rows, std::vector<const Info*> input) {
  std::vector<const Info*> sorted = rows;
  std::sort(sorted.begin(), sorted.end());
  std::sort(input.begin(), input.end());
  return sorted == input;
}

TEST(BluetoothDeviceInfoTest, NameSortOrdersVendorsWithoutCaseAndModelsByNumber) {
  const auto all = Info::get_devices(false);
  auto rows = all;
  sort_bluetooth_devices_by_name(rows);
  ASSERT_TRUE(is_permutation_of_catalogue(rows, all));
  EXPECT_EQ(rows.front()->vendor, "Ada Instruments");
  // The hex escapes are the UTF-8 bytes of the letter ü. The second escape ends before r, because
  // r is not a hexadecimal digit.
  EXPECT_EQ(rows.back()->vendor, "W\xc3\xbcrth");
  // Comparing first rows is enough to order two vendors, since the loop further down checks that
  // the rows of a vendor stay together.
  auto first_of = [&](const std::string& vendor) {
    return std::find_if(rows.begin(), rows.end(), [&](const Info* r) { return r->vendor == vendor; }) - rows.begin();
  };
  // The first and the last pair are the telling ones. By character code a capital E comes before a
  // small a and a capital P before a small l, so a sort that respects case would reverse both.
  const std::pair<const char*, const char*> before[] = {
      {"Calculated Industries", "CEM"}, {"CEM", "Condtrol"},         {"Einhell", "eMeasure"},
      {"General", "geo-FENNEL"},        {"Laserliner", "LaserProducts"}};
  for (const auto& [a, b] : before) EXPECT_LT(first_of(a), first_of(b)) << a << " / " << b;
  // Each vendor's rows stay together.
  for (size_t i = 1; i + 1 < rows.size(); ++i) {
    // Looks at three neighbours at a time: if the outer two have the same vendor, the one between
    // must have it too.
    if (rows[i - 1]->vendor == rows[i + 1]->vendor) {
      EXPECT_EQ(rows[i]->vendor, rows[i - 1]->vendor) << i;
    }
  }
  std::vector<const Info*> bosch;
  for (const Info* r : rows)
    if (r->vendor == "Bosch") bosch.push_back(r);
  // Digits in a model are compared as a number, so 50 comes before 100, where plain text order
  // would put the 1 first. With equal numbers, the name that goes on with a hyphen comes before
  // the one that goes on with c.
  EXPECT_EQ(models_of(bosch), (std::vector<std::string>{"GLM50-27c", "GLM50c", "GLM100-25c", "GLM100c", "GLM120c",
                                                        "GLM150-27c", "GLM150c", "GLM165-27c", "GLM400c", "PLR30c",
                                                        "PLR40c", "PLR50c"}));
}

// "D330i", "D3a BT" and "D8" are ranked against each other in a circle; the
// sort still ends with the same rows, whatever order they come in.
TEST(BluetoothDeviceInfoTest, NameSortEndsForTheLeicaModelsItCannotRank) {
  std::vector<const Info*> leica;
  for (const Info* r : Info::get_devices(false))
    if (r->vendor == "Leica") leica.push_back(r);
  ASSERT_GE(leica.size(), 3u);
  // next_permutation reaches all orders only when it starts from the smallest one.
  std::sort(leica.begin(), leica.end());
  // Permutes at most the first seven rows, which limits the loop to 7! = 5040 orders; further rows
  // keep their place at the end.
  do {
    // Sorts a copy, because next_permutation needs the current order to find the next one.
    auto rows = leica;
    sort_bluetooth_devices_by_name(rows);
    // A circular ranking is no strict weak ordering, which std::sort requires, so the result is
    // checked for completeness and not for a particular order.
    ASSERT_TRUE(is_permutation_of_catalogue(rows, leica));
  } while (std::next_permutation(leica.begin(), leica.begin() + std::min<size_t>(leica.size(), 7)));
}

}  // namespace BluetoothDeviceInfoTest
