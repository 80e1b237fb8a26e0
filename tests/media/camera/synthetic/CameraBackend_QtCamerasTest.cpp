// The system camera back end against the synthetic Qt camera: listing,
// opening with every way a camera loads, and the builder's lists as Qt
// Multimedia answers them for the two pixel formats.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "media/camera/CameraBackend_Qt.h"
#include "media/camera/CameraConfigBuilder.h"
#include "media/camera/CameraSpec.h"
#include "media/support/SyntheticQtCameras.h"
#include "support/QtSpin.h"

namespace CameraBackend_QtCamerasTest {

using nlohmann::json;
using Builder = std::shared_ptr<CameraConfigBuilder>;

std::string prefixed(const std::string& name) { return SyntheticQtCameras::kPrefix + name; }

std::vector<CameraId> synthetic(const std::vector<CameraId>& all) {
  std::vector<CameraId> out;
  for (const CameraId& id : all) {
    if (id.id.rfind(SyntheticQtCameras::kPrefix, 0) == 0) out.push_back(id);
  }
  return out;
}

void flush_deletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// What one opening gave.
struct Opened {
  int answers = 0;
  Builder builder;
};

Opened open(CameraBackend_Qt& backend, const CameraId& id, bool keep = true) {
  auto opened = std::make_shared<Opened>();
  backend.open_camera(id, [opened, keep](VNResult<Builder> result) {
    ++opened->answers;
    EXPECT_FALSE(result.get_error());
    if (keep) opened->builder = result.value();
  });
  return *opened;  // answers given before open_camera returned
}

TEST(QtCameras, ListsThePluginsCamerasInItsOrder) {
  SyntheticQtCameras cameras;
  CameraBackend_Qt backend;
  EXPECT_TRUE(synthetic(backend.list_cameras().value()).empty()) << "none scripted";
  cameras.script(json::array({SyntheticQtCameras::device("b", "Second"), SyntheticQtCameras::device("a", "First"),
                              SyntheticQtCameras::device("a", "First again")}));
  const std::vector<CameraId> listed = synthetic(backend.list_cameras().value());
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].id, prefixed("b"));
  EXPECT_EQ(listed[0].name, "Second");
  EXPECT_EQ(listed[0].backend, CameraBackendType::qt_linux);
  EXPECT_EQ(listed[1].id, prefixed("a"));
  EXPECT_EQ(listed[2].id, prefixed("a"));
}

// How a camera's loading goes, and what the one answer is.
struct LoadCase {
  const char* name;
  const char* load;
  bool at_once;  // answered before open_camera returned
  bool builder;
};

class QtCameraLoads : public ::testing::TestWithParam<LoadCase> {};

TEST_P(QtCameraLoads, AnswerOnceAndLeaveNoCameraBehind) {
  const LoadCase& c = GetParam();
  SyntheticQtCameras cameras;
  json device = SyntheticQtCameras::device("cam", "Cam");
  device["load"] = c.load;
  device["load-delay-ms"] = 20;
  cameras.script(json::array({device}));
  CameraBackend_Qt backend;
  backend.open_timeout_ms = 100;
  auto opened = std::make_shared<Opened>();
  backend.open_camera({CameraBackendType::qt_linux, prefixed("cam"), "Cam"}, [opened](VNResult<Builder> result) {
    ++opened->answers;
    opened->builder = result.value();
  });
  EXPECT_EQ(opened->answers, c.at_once ? 1 : 0);
  EXPECT_TRUE(spin_until([&] { return opened->answers > 0; }, 10000));
  EXPECT_EQ(opened->answers, 1);
  EXPECT_EQ(opened->builder != nullptr, c.builder);
  EXPECT_EQ(SyntheticQtCameras::log("start").size(), 0) << "opened for configuration, never started";
  opened->builder.reset();
  flush_deletions();
  EXPECT_EQ(SyntheticQtCameras::log("release").size(), 1u) << SyntheticQtCameras::log().join("; ").toStdString();
  spin_until([] { return false; }, 150);  // past the time limit: no second answer
  EXPECT_EQ(opened->answers, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, QtCameraLoads,
                         ::testing::Values(LoadCase{"at_once", "at-once", true, true},
                                           LoadCase{"late", "delayed", false, true},
                                           LoadCase{"never", "never", false, false},
                                           LoadCase{"with_an_error", "error", true, false}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(QtCameras, OpensTheFirstOfTwoNamesakesWithTheIdAskedFor) {
  SyntheticQtCameras cameras;
  cameras.script(json::array({SyntheticQtCameras::device("cam", "First", 320, 240),
                              SyntheticQtCameras::device("cam", "Second", 640, 480)}));
  CameraBackend_Qt backend;
  const CameraId asked{CameraBackendType::qt_windows, prefixed("cam"), "Another name"};
  Opened opened = open(backend, asked);
  ASSERT_NE(opened.builder, nullptr);
  EXPECT_EQ(opened.builder->list_resolutions().value(), (std::vector<PixelSize>{{320, 240}}));
  opened.builder->set_resolution(PixelSize{320, 240});
  const auto spec = opened.builder->build_spec();
  EXPECT_EQ(spec->camera.backend, CameraBackendType::qt_windows);
  EXPECT_EQ(spec->camera.name, "Another name");
  opened.builder.reset();
  flush_deletions();
}

TEST(QtCameras, ACameraUnpluggedAfterListingIsAnsweredAtOnceWithoutBuilder) {
  SyntheticQtCameras cameras;
  cameras.script(json::array({SyntheticQtCameras::device("cam", "Cam")}));
  CameraBackend_Qt backend;
  const std::vector<CameraId> listed = synthetic(backend.list_cameras().value());
  ASSERT_EQ(listed.size(), 1u);
  cameras.script(json::array());
  Opened opened = open(backend, listed[0]);
  EXPECT_EQ(opened.answers, 1);
  EXPECT_EQ(opened.builder, nullptr);
  EXPECT_TRUE(SyntheticQtCameras::log("load").isEmpty());
}

TEST(QtCameras, ABuilderDroppedInsideTheLoadedSignalReleasesItsCameraLater) {
  SyntheticQtCameras cameras;
  cameras.script(json::array({SyntheticQtCameras::device("cam", "Cam")}));
  CameraBackend_Qt backend;
  Opened opened = open(backend, {CameraBackendType::qt_linux, prefixed("cam"), "Cam"}, false);
  EXPECT_EQ(opened.answers, 1);
  EXPECT_TRUE(SyntheticQtCameras::log("release").isEmpty());
  flush_deletions();
  EXPECT_EQ(SyntheticQtCameras::log("release").size(), 1u);
}

json setting(int width, int height, const char* format, double min_rate, double max_rate) {
  return {{"width", width}, {"height", height}, {"format", format}, {"min-rate", min_rate}, {"max-rate", max_rate}};
}

TEST(QtCameras, ResolutionsAndRatesOfBothFormatsThroughQt) {
  SyntheticQtCameras cameras;
  json device = SyntheticQtCameras::device("cam", "Cam");
  device["settings"] = json::array({setting(640, 480, "yuyv", 5, 30), setting(1280, 720, "yuyv", 5, 10),
                                    setting(1280, 720, "jpeg", 5, 30.05), setting(1920, 1080, "jpeg", 5, 15),
                                    setting(640, 480, "jpeg", 5, 15), setting(320, 240, "rgb32", 5, 60)});
  cameras.script(json::array({device}));
  CameraBackend_Qt backend;
  Opened opened = open(backend, {CameraBackendType::qt_linux, prefixed("cam"), "Cam"});
  ASSERT_NE(opened.builder, nullptr);
  CameraConfigBuilder& b = *opened.builder;
  EXPECT_EQ(b.list_resolutions().value(), (std::vector<PixelSize>{{640, 480}, {1280, 720}, {1920, 1080}}))
      << "the RGB32-only size is not offered";
  struct Row {
    const char* name;
    std::optional<PixelSize> resolution;
    std::vector<float> rates;
  };
  const Row rows[] = {
      {"no size chosen: every range in Qt's order", std::nullopt, {10.0f, 30.0f, 15.0f}},
      {"640 x 480", PixelSize{640, 480}, {30.0f, 15.0f}},
      {"1280 x 720: each format its own rate", PixelSize{1280, 720}, {10.0f, 30.05f}},
      {"1920 x 1080 only as JPEG", PixelSize{1920, 1080}, {15.0f}},
      {"a size not offered", PixelSize{800, 600}, {}},
  };
  for (const Row& r : rows) {
    b.set_resolution(r.resolution);
    EXPECT_EQ(b.list_framerates().value(), r.rates) << r.name;
  }
  opened.builder.reset();
  flush_deletions();
}

}  // namespace CameraBackend_QtCamerasTest
