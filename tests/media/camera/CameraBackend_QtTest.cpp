// The system camera back end over Qt's own camera service: no camera of
// the tests is present here, so what is checked holds on any machine. The
// opening is driven through the camera object's own signals.

#include "media/camera/CameraBackend_Qt.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCamera>
#include <QCoreApplication>
#include <QPointer>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "media/camera/CameraBackend_Multiplexer.h"
#include "media/camera/CameraConfigBuilder_Qt.h"
#include "media/camera/CameraOpening_Qt.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/NativeQtCameraBackend.h"
#include "media/camera/VNError_UnknownCameraBackend.h"
#include "support/QtSpin.h"

namespace CameraBackend_QtTest {

using Builder = std::shared_ptr<CameraConfigBuilder>;

// deleteLater only posts an event, and no event loop runs in most of a test. Sending the
// DeferredDelete events by hand makes the pending deletions happen now; the null receiver stands
// for all objects.
void flush_deletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(QtBackend, ServesBothSystemCameraTypesWithPlainSpecs) {
  CameraBackend_Qt backend;
  struct Row {
    CameraBackendType type;
    bool handled;
  };
  for (const Row& r : {Row{CameraBackendType::qt_linux, true}, Row{CameraBackendType::qt_windows, true},
                       Row{CameraBackendType::undefined, false}, Row{CameraBackendType::daheng, false},
                       Row{CameraBackendType::basler, false}}) {
    EXPECT_EQ(backend.handles_backend(r.type), r.handled) << static_cast<int>(r.type);
    const std::shared_ptr<CameraSpec> spec = backend.create_camera_spec(r.type);
    // A spec comes back for unhandled types as well, unlike with the multiplexer, so
    // handles_backend has to be asked first.
    ASSERT_NE(spec, nullptr) << "the type is not looked at";
    const CameraSpec& made = *spec;
    // typeid on a reference to a polymorphic class gives the class of the object itself, so a
    // derived spec would fail here.
    EXPECT_EQ(typeid(made), typeid(CameraSpec));
    // The new spec does not carry the type it was asked for; whoever reads or builds it fills in
    // the camera.
    EXPECT_EQ(spec->camera.backend, CameraBackendType::undefined);
    EXPECT_EQ(spec->width, 0);
    EXPECT_FALSE(spec->framerate);
  }
  EXPECT_TRUE(backend.init().ok());
}

TEST(QtBackend, SpecsReadFromJsonThroughTheRegisteredMultiplexer) {
  CameraBackend_Qt qt;
  CameraBackend_Multiplexer mux;
  mux.backends.push_back(&qt);
  // create_from_json finds its back end through this global pointer, so the multiplexer has to be
  // registered before the first document is read.
  CameraBackend* previous = set_global_camera_backend(&mux);
  struct Row {
    const char* backend;
    bool made;
  };
  // The multiplexer holds only the Qt back end, so "daheng" fails here although it is a known
  // name.
  for (const Row& r : {Row{"qt-linux", true}, Row{"qt-windows", true}, Row{"daheng", false}, Row{"basler", false},
                       Row{"undefined", false}}) {
    const nlohmann::json doc = {{"backend", r.backend}, {"id", "/dev/video0"}, {"name", "Cam"},
                                {"width", 640},         {"height", 480},      {"framerate", 30}};
    JsonParser parser(doc, "[root]");
    auto read = CameraSpec::create_from_json(parser, false);
    ASSERT_EQ(read.get_error() == nullptr, r.made) << r.backend;
    if (r.made) {
      // Reading and writing again must neither add nor lose a member. The JSON library compares
      // numbers by value, so a rate written as 30.0 equals the 30 of the document.
      EXPECT_EQ(read.value()->writeJson(false), doc) << r.backend;
    } else {
      EXPECT_NE(dynamic_cast<const VNError_UnknownCameraBackend*>(read.get_error().get()), nullptr) << r.backend;
    }
  }
  set_global_camera_backend(previous);
}

TEST(QtBackend, ListsAndAnswersAnAbsentCameraAtOnce) {
  CameraBackend_Qt backend;
  VNResult<std::vector<CameraId>> listed = backend.list_cameras();
  ASSERT_FALSE(listed.get_error());
  // The list may be empty or not, depending on the machine, so only what must hold for each entry
  // is checked.
  for (const CameraId& id : listed.value()) EXPECT_EQ(id.backend, get_native_qt_camera_backend()) << id.id;
  int called = 0;
  // An absent camera is answered at once with a null builder and no error, which is why no event
  // loop is needed here.
  backend.open_camera({CameraBackendType::qt_linux, "vindral-test:no-such-device", "Nothing"},
                      [&](VNResult<Builder> result) {
                        ++called;
                        EXPECT_FALSE(result.get_error());
                        EXPECT_EQ(result.value(), nullptr);
                      });
  EXPECT_EQ(called, 1) << "before open_camera returned";
}

// The minimum is set to half the maximum, so it differs from it and a merge that looked at the
// wrong end would show.
QCamera::FrameRateRange range(qreal maximum) { return {maximum / 2, maximum}; }

TEST(QtBuilder, MergesTheResolutionsOfBothFormats) {
  struct Row {
    const char* name;
    QList<QSize> yuyv, jpeg;
    std::vector<PixelSize> merged;
  };
  const Row rows[] = {
      {"none", {}, {}, {}},
      {"both formats listed once at the YUYV place",
       {{640, 480}, {1280, 720}},
       {{1280, 720}, {1920, 1080}},
       {{640, 480}, {1280, 720}, {1920, 1080}}},
      {"JPEG only after every YUYV size", {{1280, 720}}, {{320, 240}, {1280, 720}}, {{1280, 720}, {320, 240}}},
      {"YUYV duplicates stay", {{640, 480}, {640, 480}}, {{640, 480}}, {{640, 480}, {640, 480}}},
      {"JPEG duplicates go", {}, {{800, 600}, {800, 600}}, {{800, 600}}},
      {"swapped sides differ", {{640, 480}}, {{480, 640}}, {{640, 480}, {480, 640}}},
  };
  // The YUYV list is taken as it is, duplicates included. A JPEG size is added at the end only if
  // the merged list does not have it yet, so {800, 600} twice becomes one entry there, while {640,
  // 480} twice in YUYV stays two.
  for (const Row& r : rows) EXPECT_EQ(CameraConfigBuilder_Qt::merge_resolutions(r.yuyv, r.jpeg), r.merged) << r.name;
}

TEST(QtBuilder, MergesTheFrameRatesByTheirMaxima) {
  struct Row {
    const char* name;
    QList<QCamera::FrameRateRange> yuyv, jpeg;
    std::vector<float> merged;
  };
  const Row rows[] = {
      {"none", {}, {}, {}},
      {"within 0.1 is the same", {range(30)}, {range(30.05)}, {30.0f}},
      {"0.1 apart is another", {range(30)}, {range(30.1)}, {30.0f, 30.1f}},
      {"other rate after", {range(30)}, {range(15)}, {30.0f, 15.0f}},
      {"YUYV duplicates stay", {range(30), range(30)}, {}, {30.0f, 30.0f}},
      {"JPEG near an earlier JPEG range goes", {}, {range(25), range(25.02)}, {25.0f}},
      {"minimum is not used", {{5, 30}}, {{29.95, 29.95}}, {30.0f}},
  };
  // A JPEG rate is dropped when its maximum is less than 0.1 from one already merged: 30.05 falls
  // to 30 and 25.02 to the JPEG rate 25, while 30.1 stays. The last row is 5 to 30 against 29.95,
  // which differ by 0.05 at the maximum and so count as one rate.
  for (const Row& r : rows) EXPECT_EQ(CameraConfigBuilder_Qt::merge_framerates(r.yuyv, r.jpeg), r.merged) << r.name;
}

// A builder over a camera object that no service backs.
struct BuilderFixture {
  // Must be declared before builder, whose initialiser uses it. QPointer does not own the camera;
  // it turns null when the camera is destroyed, which lets a test watch the builder release it.
  QPointer<QCamera> camera = new QCamera();
  std::shared_ptr<CameraConfigBuilder_Qt> builder =
      std::make_shared<CameraConfigBuilder_Qt>(camera, CameraId{CameraBackendType::qt_linux, "/dev/video0", "Cam"});
};

TEST(QtBuilder, OptionalFieldsAndTheBuiltSpec) {
  BuilderFixture f;
  CameraConfigBuilder& b = *f.builder;
  auto fresh = b.build_spec();
  const CameraSpec& made = *fresh;
  EXPECT_EQ(typeid(made), typeid(CameraSpec));
  EXPECT_EQ(fresh->camera.id, "/dev/video0");
  EXPECT_EQ(fresh->camera.name, "Cam");
  EXPECT_EQ(fresh->get_image_size(), (PixelSize{0, 0}));
  EXPECT_FALSE(fresh->framerate);
  EXPECT_FALSE(b.get_resolution());

  b.set_resolution(PixelSize{1280, 720});
  b.set_framerate(25.0f);
  EXPECT_EQ(b.get_resolution(), std::optional<PixelSize>(PixelSize{1280, 720}));
  // Clearing acts differently on the two fields: the getter loses the size but the built spec
  // keeps the last one, while a cleared rate is gone from the spec too.
  b.set_resolution(std::nullopt);
  b.set_framerate(std::nullopt);
  EXPECT_FALSE(b.get_resolution());
  EXPECT_FALSE(b.get_framerate());
  auto cleared = b.build_spec();
  EXPECT_EQ(cleared->get_image_size(), (PixelSize{1280, 720})) << "a cleared size keeps its last value";
  EXPECT_FALSE(cleared->framerate);

  auto stored = std::make_shared<CameraSpec>();
  stored->camera = {CameraBackendType::qt_windows, "usb#1", "Stored"};
  stored->width = 4000;  // offered or not, it is taken
  stored->height = 3000;
  stored->framerate = 7.5f;
  b.init_from_spec(stored);
  // The camera id is replaced along with the rest, so a builder made for /dev/video0 now builds
  // the spec of usb#1.
  EXPECT_TRUE(b.build_spec()->writeJson(false) == stored->writeJson(false));
  stored->framerate.reset();
  stored->width = stored->height = 0;
  b.init_from_spec(stored);
  EXPECT_FALSE(b.get_framerate()) << "a stored spec without a rate clears the chosen one";
  // A stored size of 0 by 0 counts as a chosen size and is not turned into "none".
  EXPECT_EQ(b.get_resolution(), std::optional<PixelSize>(PixelSize{0, 0}));
  EXPECT_FALSE(b.build_spec()->framerate);
  EXPECT_TRUE(b.list_resolutions().value().empty()) << "no service: nothing offered";
  EXPECT_TRUE(b.list_framerates().value().empty());
}

TEST(QtBuilder, NeutralExposureAndRegionAnswers) {
  BuilderFixture f;
  CameraConfigBuilder& b = *f.builder;
  // Every setter is called first, so the checks below show that the values are ignored and not
  // merely at their defaults.
  b.set_exposure_mode(ExposureMode::timed);
  b.set_exposure_time(500);
  b.set_target_grey_level(10);
  b.set_roi({1, 2, 3, 4});
  b.set_roi_left(5);
  b.set_roi_right(5);
  b.set_roi_top(5);
  b.set_roi_bottom(5);
  // Impossible values that must come back unchanged: the range is left unwritten because exposure
  // is not supported.
  double low = -1, high = -2;
  b.get_exposure_time_range(low, high);
  EXPECT_EQ(low, -1);
  EXPECT_EQ(high, -2);
  EXPECT_EQ(b.get_exposure_mode(), ExposureMode::auto_grey_level);
  EXPECT_FALSE(b.supports_exposure());
  EXPECT_FALSE(b.get_exposure_time());
  EXPECT_EQ(b.get_target_grey_level(), 128);
  EXPECT_FALSE(b.supports_roi());
  EXPECT_EQ(b.get_roi(), (PixelRect{0, 0, 0, 0}));
  EXPECT_EQ(b.get_roi_left() + b.get_roi_right() + b.get_roi_top() + b.get_roi_bottom(), 0);
  EXPECT_TRUE(b.supports_framerate());
}

// The builder owns the camera but releases it by a deferred deletion. The camera therefore
// outlives the builder until pending events are handled, and the last builder may go away inside a
// slot of the camera's own signal.
TEST(QtBuilder, ReleasesItsCameraWhenItGoes) {
  BuilderFixture f;
  f.builder.reset();
  EXPECT_FALSE(f.camera.isNull()) << "released later, never inside a signal of its own";
  flush_deletions();
  EXPECT_TRUE(f.camera.isNull());
}

// How an opening ends, driven through the camera's signals.
enum class Event { loaded_twice, other_statuses_then_loaded, error, nothing, drop_builder_at_once };

struct OpeningCase {
  const char* name;
  Event event;
  bool builder;         // the one answer carries a builder
  bool camera_remains;  // after the answer and pending deletions
};

class QtOpening : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(QtOpening, AnswersOnceAndLeavesNoCameraBehind) {
  const OpeningCase& c = GetParam();
  QPointer<QCamera> camera = new QCamera();
  int answers = 0;
  Builder kept;
  // The last argument limits the wait. It is short only in the case that has to run into it; 60000
  // elsewhere keeps it from ending an opening that a signal should end.
  CameraOpening_Qt::watch(camera, {CameraBackendType::qt_linux, "/dev/video9", "Cam"},
                          [&](VNResult<Builder> result) {
                            ++answers;
                            EXPECT_FALSE(result.get_error());
                            // In the drop case the result holds the only reference, so the builder
                            // dies while the status signal is still being emitted. Deleting the
                            // camera directly at that point would destroy the sender in
                            // mid-emission.
                            if (c.event != Event::drop_builder_at_once) kept = result.value();
                            EXPECT_EQ(result.value() != nullptr, c.builder);
                          },
                          c.event == Event::nothing ? 30 : 60000);
  switch (c.event) {
    case Event::loaded_twice:
    case Event::drop_builder_at_once:
      emit camera->statusChanged(QCamera::LoadedStatus);
      // The repeated signal must not bring a second answer. The camera is still there to emit it,
      // even in the drop case, because its deletion is only pending.
      emit camera->statusChanged(QCamera::LoadedStatus);
      break;
    case Event::other_statuses_then_loaded:
      emit camera->statusChanged(QCamera::LoadingStatus);
      // A status before LoadedStatus must leave the opening waiting.
      EXPECT_EQ(answers, 0);
      emit camera->statusChanged(QCamera::LoadedStatus);
      break;
    case Event::error:
      emit camera->errorOccurred(QCamera::CameraError);
      // The error has already ended the opening, so a late LoadedStatus must not add a builder to
      // it.
      emit camera->statusChanged(QCamera::LoadedStatus);
      break;
    case Event::nothing:
      // Only a running event loop lets the time limit expire. The 5000 is an upper bound so that a
      // missing answer fails the test and does not hang it.
      EXPECT_TRUE(spin_until([&] { return answers > 0; }, 5000));
      // The event loop may already have carried out the deletion, hence the check; if the camera
      // is still there, a late status must go unanswered.
      if (camera) emit camera->statusChanged(QCamera::LoadedStatus);
      break;
  }
  EXPECT_EQ(answers, 1);
  if (kept) {
    EXPECT_EQ(kept->build_spec()->camera.id, "/dev/video9");
  }
  flush_deletions();
  // The camera stays only while kept holds the builder. After an error, a timeout or a dropped
  // builder it must be gone by now.
  EXPECT_EQ(!camera.isNull(), c.camera_remains);
  // Dropping the last builder queues the deletion of the camera, which the second flush carries
  // out. In the cases without a builder this changes nothing.
  kept.reset();
  flush_deletions();
  EXPECT_TRUE(camera.isNull()) << "the builder was the camera's only owner";
}

// In the last row the answer carries a builder yet no camera remains, because the callback did not
// keep it; the error and timeout rows have neither.
INSTANTIATE_TEST_SUITE_P(Table, QtOpening,
                         ::testing::Values(OpeningCase{"loaded_twice", Event::loaded_twice, true, true},
                                           OpeningCase{"loading_then_loaded", Event::other_statuses_then_loaded, true,
                                                       true},
                                           OpeningCase{"error", Event::error, false, false},
                                           OpeningCase{"never_loaded", Event::nothing, false, false},
                                           OpeningCase{"builder_dropped_inside_the_status_signal",
                                                       Event::drop_builder_at_once, true, false}),
                         [](const ::testing::TestParamInfo<OpeningCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace CameraBackend_QtTest
