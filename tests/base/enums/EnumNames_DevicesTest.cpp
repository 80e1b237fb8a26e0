#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QMetaEnum>

#include "base/enums/EnumNames_Devices.h"
#include "base/enums/NameTable.h"
#include "base/json/JsonParser.h"

namespace {

using namespace enum_names;

struct TableCase {
  const char* label;
  const NameTable& (*table)();
  NameTable expected;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.label; }

class DeviceNameTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(DeviceNameTables, HoldExactlyTheStoredNames) {
  const TableCase& c = GetParam();
  EXPECT_EQ(c.table(), c.expected);
  for (const auto& [value, name] : c.expected) EXPECT_EQ(enum_from_string(c.table(), name, -1), value) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DeviceNameTables,
    ::testing::Values(
        TableCase{"app_kind", app_kind, {{1, "android"}, {2, "desktop"}, {3, "ios"}}},
        TableCase{"operating_system", operating_system,
                  {{0, "unknown"}, {1, "android"}, {2, "ios"}, {3, "windows"}, {4, "linux"}, {5, "macos"}}},
        TableCase{"acoustic_feedback_mode", acoustic_feedback_mode, {{0, "off"}, {1, "success-error"}}},
        TableCase{"bluetooth_backend_state",
                  bluetooth_backend_state,
                  {{0, "disconnected"},
                   {1, "connecting-to-device"},
                   {2, "scanning-services"},
                   {3, "scanning-characteristics"},
                   {5, "ready"}}},
        TableCase{"service_discovery_state", service_discovery_state,
                  {{0, "unscanned"}, {1, "scanning"}, {2, "error"}, {3, "ready"}}},
        TableCase{"camera_backend_type", camera_backend_type,
                  {{0, "undefined"}, {1, "qt-linux"}, {2, "qt-windows"}, {3, "daheng"}, {4, "basler"}}},
        TableCase{"daheng_exposure_mode", daheng_exposure_mode, {{0, "timed"}, {1, "auto-grey-level"}}},
        TableCase{"cloud_server_type",
                  cloud_server_type,
                  {{0, "none"},
                   {1, "google-drive"},
                   {2, "dropbox"},
                   {3, "nextcloud"},
                   {4, "WebDAV"},
                   {6, "onedrive"},
                   {7, "filesystem"}}},
        TableCase{"sync_module", sync_module, {{0, "none"}, {1, "two-way"}, {2, "image-upload"}}},
        TableCase{"sync_task_origin", sync_task_origin, {{0, "manual"}, {1, "legacy-volume-config"}}},
        TableCase{"release_channel", release_channel, {{0, "undefined"}, {1, "alpha"}, {2, "beta"}, {3, "stable"}}},
        TableCase{"update_check_channel", update_check_channel, {{1, "alpha"}, {2, "beta"}, {3, "stable"}}}));

TEST(DeviceNameTables, IdentityTablesAreTheConfigurationTables) {
  EXPECT_EQ(&app_kind(), &client_kind_names());
  EXPECT_EQ(&operating_system(), &os_kind_names());
  EXPECT_EQ(&language_codes(), &locale_language_codes());
  EXPECT_EQ(&country_codes(), &locale_country_codes());
}

// Values without a name are written as "".
struct GapCase {
  const char* label;
  const NameTable& (*table)();
  int value;
};

void PrintTo(const GapCase& c, std::ostream* os) { *os << c.label << " " << c.value; }

class DeviceNameGaps : public ::testing::TestWithParam<GapCase> {};

TEST_P(DeviceNameGaps, AreWrittenEmpty) {
  EXPECT_EQ(enum_to_string(GetParam().table(), GetParam().value), "");
}

INSTANTIATE_TEST_SUITE_P(Gaps, DeviceNameGaps,
                         ::testing::Values(GapCase{"cloud_server_type", cloud_server_type, 5},
                                           GapCase{"bluetooth_device_id", bluetooth_device_id, 92},
                                           GapCase{"app_kind", app_kind, 0},
                                           GapCase{"bluetooth_backend_state", bluetooth_backend_state, 4},
                                           GapCase{"update_check_channel", update_check_channel, 0}));

TEST(BluetoothDeviceIds, EveryModelFromZeroToNinetyOne) {
  const NameTable& ids = bluetooth_device_id();
  EXPECT_EQ(ids.size(), 92u);
  EXPECT_EQ(ids.begin()->first, 0);
  EXPECT_EQ(ids.rbegin()->first, 91);
  std::set<std::string> names;
  for (const auto& [value, name] : ids) {
    names.insert(name);
    for (char ch : name) {
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch)) ||
                  ch == '-')
          << name;
    }
  }
  EXPECT_EQ(names.size(), ids.size());
}

TEST(BluetoothDeviceIds, NamesAroundTheGaps) {
  const std::map<int, std::string> expected{
      {0, "unknown"},           {1, "bosch-glm50c"},      {17, "leica-d810"},
      {23, "leica-x4"},         {32, "cem-ildm150"},      {42, "calculatedindustries-laserdimensionmaster-165bt"},
      {57, "instrumax-sniper-80-plus"}, {58, "renpho-rf-bmf01"}, {59, "lomvum-e60"}, {60, "fnirsi-ir40"},
      {66, "sndway-sw-s100"},   {67, "liangfangshenqi-laser-measure"}, {68, "mileseey-t7"},      {91, "hersch-lem150"}};
  for (const auto& [value, name] : expected) {
    EXPECT_EQ(enum_to_string(bluetooth_device_id(), value), name);
    EXPECT_EQ(enum_from_string(bluetooth_device_id(), name, -1), value);
  }
}

// Names that differ in case, empty names and another table's names.
struct BadNameCase {
  const char* label;
  const NameTable& (*table)();
  const char* json;
};

void PrintTo(const BadNameCase& c, std::ostream* os) { *os << c.label; }

class DeviceBadNames : public ::testing::TestWithParam<BadNameCase> {};

TEST_P(DeviceBadNames, ReadAsDefaultOrReportedUnknown) {
  const BadNameCase& c = GetParam();
  {
    JsonParser parser(c.json);
    int target = 77;
    EXPECT_FALSE(parser.read_enum(target, "v", false, std::optional<int>(0), c.table()));
    EXPECT_EQ(target, 0);
    EXPECT_TRUE(parser.get_problems().empty());
  }
  JsonParser parser(c.json);
  int target = 77;
  EXPECT_FALSE(parser.read_enum(target, "v", c.table()));
  EXPECT_EQ(target, 77);
  ASSERT_EQ(parser.get_problems().size(), 1u);
  EXPECT_EQ(parser.get_problems()[0].kind, JsonParser::kind_unknown_enum);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeviceBadNames,
    ::testing::Values(BadNameCase{"lower-case webdav", cloud_server_type, R"({"v":"webdav"})"},
                      BadNameCase{"upper-case model", bluetooth_device_id, R"({"v":"Leica-D810"})"},
                      BadNameCase{"empty server", cloud_server_type, R"({"v":""})"},
                      BadNameCase{"release channel for the update check", update_check_channel,
                                  R"({"v":"undefined"})"},
                      BadNameCase{"camera name as sync module", sync_module, R"({"v":"daheng"})"}));

TEST(DeviceNameTables, WebDavReadsInItsOwnSpelling) {
  JsonParser parser(R"({"server-backend":"WebDAV"})");
  int type = 0;
  EXPECT_TRUE(parser.read_enum(type, "server-backend", cloud_server_type()));
  EXPECT_EQ(type, 4);
}

TEST(DeviceData, LeicaSubscriptionsInSubscribeOrder) {
  const std::string tail = "-f831-4395-b29d-570977d5bf94";
  const SubscriptionList d810{{"3ab10101" + tail, 2}, {"3ab10102" + tail, 2}, {"3ab10103" + tail, 2},
                              {"3ab10104" + tail, 2}};
  const SubscriptionList x4{{"3ab1010d" + tail, 2}, {"3ab1010f" + tail, 2}, {"3ab10110" + tail, 2},
                            {"3ab10112" + tail, 2}, {"3ab10111" + tail, 1}, {"3ab10121" + tail, 1},
                            {"3ab10122" + tail, 1}};
  EXPECT_EQ(leica_d810_subscriptions(), d810);
  EXPECT_EQ(leica_x4_subscriptions(), x4);
}

TEST(DeviceData, ByteCommands) {
  EXPECT_EQ(bosch_glm120_command(), (ByteSequence{0xc0, 0x55, 0x02, 0x01, 0x00, 0x1a}));
  EXPECT_EQ(cem_ildm150_remote_command(), (ByteSequence{0xd5, 0xf0, 0xe1, 0x0d}));
}

TEST(DeviceData, FnirsiRemoteCommandsByCommandValue) {
  using Bytes = std::array<uint8_t, 9>;
  const std::map<int32_t, Bytes> expected{
      {1, Bytes{0x00, 0x07, 0x02, 0x08, 0x0e, 0x00, 0x00, 0x00, 0x01}},
      {2, Bytes{0x00, 0x07, 0x02, 0x08, 0x0e, 0x00, 0x00, 0x00, 0x00}},
      {3, Bytes{0x00, 0x07, 0x02, 0x0a, 0x24, 0x00, 0x00, 0x00, 0x00}},
      {5, Bytes{0x00, 0x07, 0x02, 0x0a, 0x24, 0x00, 0x00, 0x00, 0x01}},
      {18, Bytes{0x00, 0x07, 0x02, 0x06, 0x24, 0x00, 0x00, 0x00, 0x00}},
      {19, Bytes{0x00, 0x07, 0x02, 0x06, 0x24, 0x00, 0x00, 0x00, 0x01}},
      {20, Bytes{0x00, 0x07, 0x02, 0x06, 0x24, 0x00, 0x00, 0x00, 0x02}}};
  EXPECT_EQ(fnirsi_ir40_remote_commands(), expected);
  EXPECT_EQ(fnirsi_ir40_remote_commands().count(4), 0u);
}

TEST(UpdateChannels, CaptionsOfTheThreeChannels) {
  EXPECT_EQ(release_channel_captions(),
            (MessageTable{{1, "pc:update_channel_alpha"}, {2, "pc:update_channel_beta"}, {3, "pc:update_channel_stable"}}));
  for (const auto& [value, name] : update_check_channel()) {
    EXPECT_EQ(enum_to_string(release_channel(), value), name);
  }
}

// The description tables have exactly the keys of the enumerators that Qt
// Bluetooth declares, and a text for each.
struct QtEnumCase {
  const char* label;
  const NameTable& (*table)();
  QMetaEnum meta;
};

void PrintTo(const QtEnumCase& c, std::ostream* os) { *os << c.label; }

class LowEnergyTexts : public ::testing::TestWithParam<QtEnumCase> {};

TEST_P(LowEnergyTexts, CoverEveryQtEnumerator) {
  const QtEnumCase& c = GetParam();
  ASSERT_TRUE(c.meta.isValid());
  std::set<int32_t> qt_values;
  for (int i = 0; i < c.meta.keyCount(); ++i) qt_values.insert(c.meta.value(i));
  std::set<int32_t> table_values;
  for (const auto& [value, text] : c.table()) {
    table_values.insert(value);
    EXPECT_FALSE(text.empty()) << c.meta.valueToKey(value);
    EXPECT_EQ(text.back(), '.') << text;
  }
  EXPECT_EQ(table_values, qt_values);
}

INSTANTIATE_TEST_SUITE_P(
    Qt, LowEnergyTexts,
    ::testing::Values(
        QtEnumCase{"ControllerState", le_controller_state_texts,
                   QMetaEnum::fromType<QLowEnergyController::ControllerState>()},
        QtEnumCase{"ControllerError", le_controller_error_texts, QMetaEnum::fromType<QLowEnergyController::Error>()},
        QtEnumCase{"ServiceError", le_service_error_texts, QMetaEnum::fromType<QLowEnergyService::ServiceError>()},
        QtEnumCase{"ServiceState", le_service_state_texts, QMetaEnum::fromType<QLowEnergyService::ServiceState>()}));

TEST(LowEnergyTexts, TextsNameTheirEnumerator) {
  EXPECT_EQ(enum_to_string(le_controller_error_texts(), QLowEnergyController::AuthorizationError),
            "The local Bluetooth device closed the connection due to insufficient authorization.");
  EXPECT_EQ(enum_to_string(le_controller_state_texts(), QLowEnergyController::DiscoveredState),
            "The controller has discovered all services offered by the remote device.");
  EXPECT_EQ(enum_to_string(le_service_error_texts(), QLowEnergyService::DescriptorWriteError),
            "An attempt to write a new value to a descriptor failed.");
  EXPECT_EQ(enum_to_string(le_service_state_texts(), QLowEnergyService::ServiceDiscovered),
            "The service details have been discovered.");
}

}  // namespace
