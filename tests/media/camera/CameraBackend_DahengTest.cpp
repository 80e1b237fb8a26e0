// The Daheng back end and its settings builder over the fake camera
// library, and over the product's stand-in for the library that is missing.

#include "media/camera/daheng/CameraBackend_Daheng.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/i18n/BuiltinErrorTexts.h"
#include "base/json/JsonParser.h"
#include "media/camera/daheng/CameraConfigBuilder_Daheng.h"
#include "media/camera/daheng/CameraSpec_Daheng.h"
#include "media/camera/daheng/DahengDeviceRecords.h"
#include "media/camera/daheng/VNError_Daheng_Camera.h"
#include "media/support/FakeDahengApi.h"
#include "support/TestTranslations.h"

namespace CameraBackend_DahengTest {

using Builder = std::shared_ptr<CameraConfigBuilder_Daheng>;
constexpr size_t kRecord = DahengCameraApi::kDeviceRecordBytes;

// Gives 0 for a null error as well as for an error of another type, because the cast yields null
// in both cases. A test that expects a negative status therefore fails on either.
int32_t daheng_status(const VNErrorPtr& error) {
  auto* daheng = dynamic_cast<const VNError_Daheng_Camera*>(error.get());
  return daheng ? daheng->get_status() : 0;
}

// Joins id and name with a bar, so one vector comparison checks both parts and the order, for
// example "A1|Daheng - MER-A1".
std::vector<std::string> ids_of(const std::vector<CameraId>& cameras) {
  std::vector<std::string> out;
  for (const CameraId& c : cameras) out.push_back(c.id + "|" + c.name);
  return out;
}

// Returns a null builder both for an error result and for a builder of another class, so a test
// that needs the builder checks it first. The callback writes to locals by reference, which is
// valid only because the answer comes before open_camera returns; the check on completed holds the
// back end to that.
Builder open(CameraBackend_Daheng& backend, const std::string& serial) {
  Builder out;
  bool completed = false;
  backend.open_camera({CameraBackendType::daheng, serial, "n"}, [&](VNResult<std::shared_ptr<CameraConfigBuilder>> r) {
    completed = true;
    if (r.ok()) out = std::dynamic_pointer_cast<CameraConfigBuilder_Daheng>(r.value());
  });
  EXPECT_TRUE(completed);  // before open_camera returns
  return out;
}

// The serial is also built into the model, so each listed name can be told apart. The default size
// of 1280 by 1024 is the sensor size that the margin and settings tables below count on.
FakeDahengApi::Device device(const std::string& serial, int64_t width = 1280, int64_t height = 1024) {
  return FakeDahengApi::Device{"Daheng", "MER-" + serial, serial, width, height};
}

TEST(DahengStandIn, ReportsTheMissingLibraryAndListsNothing) {
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  CameraBackend_Daheng backend;
  VNResult<void> init = backend.init();
  ASSERT_FALSE(init.ok());
  EXPECT_EQ(daheng_status(init.get_error()), -2);
  EXPECT_EQ(init.get_error()->get_message(), "Daheng camera error (2): 'Cannot find TL library'");
  // Listing after the failed init is no error: the caller sees a machine without cameras. Opening
  // behaves alike and gives a builder that has no device.
  auto listed = backend.list_cameras();
  ASSERT_TRUE(listed.ok());
  EXPECT_TRUE(listed.value().empty());
  Builder builder = open(backend, "SN");
  ASSERT_NE(builder, nullptr);
  EXPECT_FALSE(builder->has_device());
}

TEST(DahengBackend, InitOnceAndAgainAfterAFailure) {
  FakeDahengApi api;
  // The failure is set for one call only. The first init returns -13, the second reaches the
  // library again and succeeds, and the third is answered without a library call, which is why
  // three inits leave two init_lib calls.
  api.fail("init_lib", -13, 1);
  CameraBackend_Daheng backend;
  EXPECT_EQ(daheng_status(backend.init().get_error()), -13);
  EXPECT_TRUE(backend.init().ok());
  EXPECT_TRUE(backend.init().ok());
  EXPECT_EQ(api.calls_named("init_lib").size(), 2u);
}

TEST(DahengBackend, ServesDahengOnlyWithItsOwnSpecs) {
  CameraBackend_Daheng backend;
  EXPECT_TRUE(backend.handles_backend(CameraBackendType::daheng));
  for (CameraBackendType t : {CameraBackendType::undefined, CameraBackendType::qt_linux,
                              CameraBackendType::qt_windows, CameraBackendType::basler})
    EXPECT_FALSE(backend.handles_backend(t));
  // The cast checks the class of the spec, not just that there is one; a plain CameraSpec would
  // give null here.
  EXPECT_NE(std::dynamic_pointer_cast<CameraSpec_Daheng>(backend.create_camera_spec(CameraBackendType::daheng)),
            nullptr);
}

TEST(DahengBackend, JsonOfADahengCameraMakesItsSpec) {
  CameraBackend_Daheng backend;
  // create_from_json is given no back end, so the registered global one decides which class of
  // spec is made.
  CameraBackend* before = set_global_camera_backend(&backend);
  const nlohmann::json doc = nlohmann::json::parse(R"({"backend": "daheng", "id": "SN", "name": "n", "width": 1280,
      "height": 1024, "exposure-mode": "timed", "exposure-time": 80.0, "roi": {"left": 8}})");
  JsonParser parser(doc, "[root]");
  auto made = CameraSpec::create_from_json(parser, false);
  // Restored before the first ASSERT, which would leave the test at once and keep the global
  // pointer on a local back end that no longer exists.
  set_global_camera_backend(before);
  ASSERT_TRUE(made.ok());
  auto spec = std::dynamic_pointer_cast<CameraSpec_Daheng>(made.value());
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(spec->camera.id, "SN");
  EXPECT_EQ(spec->exposure_time, 80.0);
  // The image size is the sensor size less the margins: 1280 - 8 = 1272 wide, while the height
  // stays 1024 because no top or bottom margin is given.
  EXPECT_EQ(spec->get_image_size(), (PixelSize{1272, 1024}));
}

struct ListCase {
  std::string name;
  std::vector<FakeDahengApi::Device> devices;
  std::string fail;  // a call that fails
  std::vector<std::string> expected;
};

class DahengListing : public ::testing::TestWithParam<ListCase> {};

// Runs without a prior init. Every case expects an ok result, so a library failure while listing
// shows up as an empty list and not as an error.
TEST_P(DahengListing, ListsTheRecordsInTheLibrarysOrder) {
  FakeDahengApi api;
  api.devices = GetParam().devices;
  if (!GetParam().fail.empty()) api.fail(GetParam().fail, -1);
  CameraBackend_Daheng backend;
  auto listed = backend.list_cameras();
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(ids_of(listed.value()), GetParam().expected);
  auto update = api.calls_named("update_device_list");
  // Holds in the failing cases too: the device list is updated once per listing, with no second
  // try when the update or the reading of the records fails.
  ASSERT_EQ(update.size(), 1u);
  EXPECT_EQ(update[0].value, 1000);
}

// Fills a serial field to its last byte, leaving no room for a terminating zero; all 32 characters
// must still come back.
const std::string k32(32, 'S');

// Records are passed on as they come: two cameras with the same serial stay two entries, and an
// empty serial is listed too. When either library call fails, the connected A1 is not listed at
// all.
INSTANTIATE_TEST_SUITE_P(
    Cases, DahengListing,
    ::testing::Values(
        ListCase{"two", {device("A1"), device("B2")}, "", {"A1|Daheng - MER-A1", "B2|Daheng - MER-B2"}},
        ListCase{"none", {}, "", {}},
        ListCase{"same_serial_twice", {device("A1"), device("A1")}, "", {"A1|Daheng - MER-A1", "A1|Daheng - MER-A1"}},
        ListCase{"empty_serial", {device("")}, "", {"|Daheng - MER-"}},
        ListCase{"serial_of_32_bytes", {FakeDahengApi::Device{"V", "M", k32}}, "", {k32 + "|V - M"}},
        ListCase{"update_fails", {device("A1")}, "update_device_list", {}},
        ListCase{"records_fail", {device("A1")}, "get_all_device_base_info", {}}),
    [](const auto& info) { return info.param.name; });

// Three devices are counted but only one record is reported as written, so the count alone must
// not decide how far the buffer is read.
TEST(DahengListingRecords, FewerRecordsThanCountedAreReadNoFurther) {
  FakeDahengApi api;
  api.devices = {device("A1"), device("B2"), device("C3")};
  // The library writes one record and says so; the rest of the buffer was never written.
  api.write_records = [](uint8_t* buffer, size_t& size) {
    // Only the serial is written, at byte 64 of the record. Vendor and model stay empty, which
    // leaves just the separator " - " as the name.
    std::memcpy(buffer + 64, "A1", 2);
    // The size is passed by reference and tells the back end how many bytes are valid, here
    // exactly one record.
    size = kRecord;
  };
  CameraBackend_Daheng backend;
  EXPECT_EQ(ids_of(backend.list_cameras().value()), (std::vector<std::string>{"A1| - "}));
}

// Keeps apart what is allocated (buffer_bytes), what the reader is told was filled (written) and
// how many records are claimed (count). The smaller limit has to win.
struct RecordCase {
  std::string name;
  size_t buffer_bytes;
  size_t written;
  uint32_t count;
  std::vector<std::string> expected;
};

class DahengRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(DahengRecords, ReadsOnlyWholeRecordsWithinWhatWasWritten) {
  const RecordCase& c = GetParam();
  // With 'x' in every byte, a reader that searched for a zero would run out of its field and then
  // out of the buffer. Each text has to end at its field's 32 bytes.
  std::vector<uint8_t> buffer(c.buffer_bytes, 'x');  // no terminating zero anywhere
  EXPECT_EQ(ids_of(DahengDeviceRecords::read(buffer.data(), c.written, c.count)), c.expected);
}

const std::string kX(32, 'x');
// Serial, vendor and model of a record made of 'x' only. It must stay below kX, since globals of
// one source file are initialised in the order of their definition.
const std::string kXName = kX + "|" + kX + " - " + kX;

// Only whole records count: a claim of 9 with two records written gives two entries, and one byte
// less than a record gives none. The last case has nothing allocated and must return before
// touching the buffer.
INSTANTIATE_TEST_SUITE_P(Cases, DahengRecords,
                         ::testing::Values(RecordCase{"count_0", 2 * kRecord, 2 * kRecord, 0, {}},
                                           RecordCase{"one_of_two", 2 * kRecord, 2 * kRecord, 1, {kXName}},
                                           RecordCase{"count_above_records", 2 * kRecord, 2 * kRecord, 9,
                                                      {kXName, kXName}},
                                           RecordCase{"part_record", kRecord, kRecord - 1, 1, {}},
                                           RecordCase{"no_buffer", 0, 0, 1, {}}),
                         [](const auto& info) { return info.param.name; });

// The builder owns the open device, and the inner block ends its life before the calls are
// balanced.
TEST(DahengOpen, OpensBySerialExclusivelyAndClosesOnce) {
  FakeDahengApi api;
  api.devices = {device("A1", 2448, 2048)};
  CameraBackend_Daheng backend;
  {
    Builder builder = open(backend, "A1");
    ASSERT_NE(builder, nullptr);
    EXPECT_TRUE(builder->has_device());
    EXPECT_EQ(builder->get_resolution(), (PixelSize{2448, 2048}));
    EXPECT_EQ(builder->list_resolutions().value(), std::vector<PixelSize>{(PixelSize{2448, 2048})});
    EXPECT_EQ(builder->get_roi(), (PixelRect{0, 0, 2448, 2048}));
    // Fetched before the second opening, so that only the first one's calls are counted.
    auto opens = api.calls_named("open_device");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0], (FakeDahengApi::Call{"open_device", "A1", 0, 4}));
    // Held exclusively: a second opening gets no device.
    Builder second = open(backend, "A1");
    // An opening that fails still completes with a builder; has_device is what tells the two
    // apart.
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->has_device());
  }
  EXPECT_EQ(api.balance_problems(), "");
  // Two builders went out of scope but only one of them held the device, so there is a single
  // close.
  EXPECT_EQ(api.calls_named("close_device").size(), 1u);
}

TEST(DahengOpen, AFailedOpenGivesABuilderThatKeepsAStoredSpec) {
  FakeDahengApi api;  // no camera connected
  CameraBackend_Daheng backend;
  Builder builder = open(backend, "A1");
  ASSERT_NE(builder, nullptr);
  EXPECT_FALSE(builder->has_device());
  // Without a device there is still one entry, the default PixelSize, and not an empty list.
  EXPECT_EQ(builder->list_resolutions().value(), std::vector<PixelSize>{PixelSize{}});
  // Two different impossible values, so the checks below show that neither output was written when
  // there is no device to ask.
  double minimum = -1, maximum = -2;
  builder->get_exposure_time_range(minimum, maximum);
  EXPECT_EQ(minimum, -1);
  EXPECT_EQ(maximum, -2);
  auto stored = std::make_shared<CameraSpec_Daheng>();
  stored->camera = {CameraBackendType::daheng, "A1", "Daheng - M"};
  stored->width = 1280;
  stored->height = 1024;
  stored->exposure_mode = ExposureMode::timed;
  stored->exposure_time = 333.0;
  stored->roi_top = 8;
  builder->init_from_spec(stored);
  // Comparing the JSON covers every member that is written. The stored 1280 by 1024 survives
  // because no device is there to supply a size of its own.
  EXPECT_EQ(builder->build_spec()->writeJson(false), stored->writeJson(false));
  // The failed opening left nothing to close; a close call here would be one without a matching
  // open.
  EXPECT_TRUE(api.calls_named("close_device").empty());
}

TEST(DahengBuilder, ExposureRangeComesFromTheDevice) {
  FakeDahengApi api;
  api.devices = {device("A1")};
  api.exposure_range = {20.0, 1e6};
  CameraBackend_Daheng backend;
  Builder builder = open(backend, "A1");
  double minimum = 0, maximum = 0;
  builder->get_exposure_time_range(minimum, maximum);
  EXPECT_EQ(minimum, 20.0);
  EXPECT_EQ(maximum, 1e6);
}

// A region is set as left, top, width and height but kept as four margins from the sensor's edges;
// back is the rectangle worked out again from those margins.
struct RoiCase {
  std::string name;
  PixelRect rect;
  std::vector<int32_t> margins;  // left, right, top, bottom
  PixelRect back;
};

class DahengBuilderRoi : public ::testing::TestWithParam<RoiCase> {};

// The right margin is 1280 - left - width and the bottom one 1024 - top - height. For {8, 16, 100,
// 50} that gives 1280 - 8 - 100 = 1172 and 1024 - 16 - 50 = 958.
TEST_P(DahengBuilderRoi, SetsMarginsOnA1280By1024Sensor) {
  FakeDahengApi api;
  api.devices = {device("A1")};
  CameraBackend_Daheng backend;
  Builder builder = open(backend, "A1");
  builder->set_roi(GetParam().rect);
  EXPECT_EQ((std::vector<int32_t>{builder->get_roi_left(), builder->get_roi_right(), builder->get_roi_top(),
                                  builder->get_roi_bottom()}),
            GetParam().margins);
  EXPECT_EQ(builder->get_roi(), GetParam().back);
}

// A region past the edge is not cut: 1280 - 1200 - 200 leaves a right margin of -120. In the last
// case 1280 - INT32_MIN does not fit 32 bits and is held at INT32_MAX, so the width read back is
// 1280 - INT32_MIN - INT32_MAX = 1281 instead of the 0 that was set.
INSTANTIATE_TEST_SUITE_P(
    Cases, DahengBuilderRoi,
    ::testing::Values(RoiCase{"inside", {8, 16, 100, 50}, {8, 1172, 16, 958}, {8, 16, 100, 50}},
                      RoiCase{"whole", {0, 0, 1280, 1024}, {0, 0, 0, 0}, {0, 0, 1280, 1024}},
                      RoiCase{"beyond", {1200, 0, 200, 1024}, {1200, -120, 0, 0}, {1200, 0, 200, 1024}},
                      RoiCase{"huge_negative", {INT32_MIN, 0, 0, INT32_MIN},
                              {INT32_MIN, INT32_MAX, 0, INT32_MAX}, {INT32_MIN, 0, 1281, 1024 - INT32_MAX}}),
    [](const auto& info) { return info.param.name; });

struct SettingCase {
  std::string name;
  // Takes the base class, so the settings go through the interface that all back ends share.
  std::function<void(CameraConfigBuilder&)> change;
  std::string expected;  // the built spec's members beyond the camera's
};

class DahengBuilderSettings : public ::testing::TestWithParam<SettingCase> {};

TEST_P(DahengBuilderSettings, BuildsTheSpecOfTheSettings) {
  FakeDahengApi api;
  api.devices = {device("A1")};
  CameraBackend_Daheng backend;
  Builder builder = open(backend, "A1");
  GetParam().change(*builder);
  nlohmann::json built = builder->build_spec()->writeJson(false);
  // These three come from the id used for opening and are the same in each case, so the table
  // leaves them out.
  for (const char* base : {"backend", "id", "name"}) built.erase(base);
  // The whole object is compared, so a surplus member fails as well: timed mode must not write a
  // grey level, and automatic mode must not write an exposure time.
  EXPECT_EQ(built, nlohmann::json::parse(GetParam().expected));
  // Checked on the spec itself and for every case, including the one that sets a rate of 30.
  EXPECT_FALSE(builder->build_spec()->framerate.has_value());
}

// The grey level keeps its low eight bits: 300 - 256 = 44. Margins that are zero are left out, so
// setting only the bottom one writes a region with that single member.
INSTANTIATE_TEST_SUITE_P(
    Cases, DahengBuilderSettings,
    ::testing::Values(
        SettingCase{"defaults", [](CameraConfigBuilder&) {},
                    R"({"width": 1280, "height": 1024, "exposure-mode": "auto-grey-level",
                        "exposure-target-grey-level": 128})"},
        SettingCase{"grey_low_bits", [](CameraConfigBuilder& b) { b.set_target_grey_level(300); },
                    R"({"width": 1280, "height": 1024, "exposure-mode": "auto-grey-level",
                        "exposure-target-grey-level": 44})"},
        SettingCase{"timed_default_time", [](CameraConfigBuilder& b) { b.set_exposure_mode(ExposureMode::timed); },
                    R"({"width": 1280, "height": 1024, "exposure-mode": "timed", "exposure-time": 20000.0})"},
        SettingCase{"timed", [](CameraConfigBuilder& b) {
                      b.set_exposure_mode(ExposureMode::timed);
                      b.set_exposure_time(5.5);
                    }, R"({"width": 1280, "height": 1024, "exposure-mode": "timed", "exposure-time": 5.5})"},
        SettingCase{"one_margin", [](CameraConfigBuilder& b) { b.set_roi_bottom(4); },
                    R"({"width": 1280, "height": 1024, "exposure-mode": "auto-grey-level",
                        "exposure-target-grey-level": 128, "roi": {"bottom": 4}})"},
        SettingCase{"resolution_and_rate_ignored", [](CameraConfigBuilder& b) {
                      // The sensor size is fixed by the open device, so the built spec still says
                      // 1280 by 1024.
                      b.set_resolution(PixelSize{640, 480});
                      b.set_framerate(30.0f);
                    }, R"({"width": 1280, "height": 1024, "exposure-mode": "auto-grey-level",
                          "exposure-target-grey-level": 128})"}),
    [](const auto& info) { return info.param.name; });

TEST(DahengBuilder, SpecOfACameraKeepsTheSensorSizeOfTheDevice) {
  FakeDahengApi api;
  api.devices = {device("A1", 2448, 2048)};
  CameraBackend_Daheng backend;
  Builder builder = open(backend, "A1");
  auto stored = std::make_shared<CameraSpec_Daheng>();
  stored->camera = {CameraBackendType::daheng, "A1", "Renamed"};
  stored->width = 640;
  stored->height = 480;
  stored->target_grey_level = 9;
  // Name and grey level are taken from the stored spec, but its 640 by 480 gives way to the 2448
  // by 2048 of the open device.
  builder->init_from_spec(stored);
  auto built = builder->build_spec();
  EXPECT_EQ(built->camera.name, "Renamed");
  EXPECT_EQ(built->get_image_size(), (PixelSize{2448, 2048}));
  EXPECT_EQ(builder->get_target_grey_level(), 9);
}

TEST(DahengBuilder, APlainSpecGivesOnlyItsCameraAndSize) {
  FakeDahengApi api;
  CameraBackend_Daheng backend;
  Builder builder = open(backend, "A1");  // not connected
  // Set before the spec is taken over, so that the checks below can show that a spec without these
  // members leaves them alone.
  builder->set_target_grey_level(50);
  builder->set_roi_left(3);
  auto plain = std::make_shared<CameraSpec_Daheng>();
  // Naming the class switches off virtual dispatch, so the copy is a plain CameraSpec without the
  // Daheng members. An unqualified call could give the derived class and defeat the test.
  std::shared_ptr<CameraSpec> other = std::shared_ptr<CameraSpec>(plain->CameraSpec::clone());
  other->camera = {CameraBackendType::daheng, "A1", "Plain"};
  other->width = 800;
  other->height = 600;
  builder->init_from_spec(other);
  // With no device open the size does come from the spec. It is the full size: the left margin of
  // 3 is not taken off.
  EXPECT_EQ(builder->get_resolution(), (PixelSize{800, 600}));
  EXPECT_EQ(builder->get_target_grey_level(), 50);
  EXPECT_EQ(builder->get_roi_left(), 3);
  EXPECT_EQ(builder->build_spec()->camera.name, "Plain");
}

}  // namespace CameraBackend_DahengTest
