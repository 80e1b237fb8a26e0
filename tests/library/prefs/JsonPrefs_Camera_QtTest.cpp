/*
 * Exercises the camera preferences: calibrations are stored, looked up and removed in memory, and
 * the "camera" section is saved to and loaded from the group's file. Tests change a preferences
 * object and read the raw section back, or put damaged or partial JSON into the file and load it
 * into a fresh object. The fixture shares one registered Qt back end and a clock that a test can
 * move by hand. The back end must be registered while specs are stored or loaded, and the registry
 * must be loaded for a save to succeed.
 */
#include "library/prefs/JsonPrefs_Camera_Qt.h"

#include <gtest/gtest.h>

#include "GroupFixture.h"
#include "media/camera/CameraBackend.h"
#include "media/camera/CameraBackend_Qt.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/NativeQtCameraBackend.h"
#include "support/CrashLogRecorder.h"

namespace {

using nlohmann::json;

// The product's system camera back end, registered while one lives.
struct RegisteredQtBackend {
  // The member order matters: backend is constructed before its address is registered. The
  // destructor body puts the earlier pointer back before backend is destroyed, so the global
  // pointer is not left dangling.
  RegisteredQtBackend() : previous(set_global_camera_backend(&backend)) {}
  ~RegisteredQtBackend() { set_global_camera_backend(previous); }
  CameraBackend_Qt backend;
  CameraBackend* previous;
};

// Each call makes a new object, so two calls with the same arguments give equal values at
// different addresses. Tests use this to tell a match by value from a match by pointer.
std::shared_ptr<const CameraSpec> camera(const char* id, int32_t width, int32_t height,
                                         CameraBackendType backend = CameraBackendType::qt_linux) {
  auto spec = std::make_shared<CameraSpec>();
  spec->camera.backend = backend;
  spec->camera.id = id;
  spec->camera.name = std::string("Camera ") + id;
  spec->width = width;
  spec->height = height;
  return spec;
}

// The length is what tells elements apart: a lookup that returns reference(2) proves which store
// it came from.
json reference(double length) { return {{"class", "flatref"}, {"length", length}}; }

class Camera : public GroupFixture {
 protected:
  void SetUp() override {
    GroupFixture::SetUp();
    // The lambda reads now at each call, so a test moves time by changing the member. Objects that
    // a test creates itself do not get this clock.
    prefs.set_clock([this] { return now; });
  }
  // Declared before prefs, so the back end is registered before prefs is constructed and stays so
  // until prefs is destroyed.
  RegisteredQtBackend backend;
  JsonPrefs_Camera_Qt prefs;
  int64_t now = 1700000000;
};

TEST_F(Camera, SystemCamerasAreQtLinuxHere) {
  EXPECT_EQ(get_native_qt_camera_backend(), CameraBackendType::qt_linux);
}

TEST_F(Camera, AFreshGroupSavesAnEmptyObjectAndLeavesTheRest) {
  json before = other_groups();
  // The section is put into the file but not loaded, so prefs still holds nothing. Saving replaces
  // the whole section, and even the unknown member "future" disappears.
  before["camera"] = {{"calibrations", json::array({1})}, {"future", true}};
  put(before);
  ASSERT_TRUE(prefs.save().ok());
  EXPECT_EQ(file_section()["camera"], json::object());
  before.erase("camera");
  EXPECT_EQ(file_section_without("/camera"), before);
}

TEST_F(Camera, StoringTwiceKeepsOneEntryWithTheNewerElementAndNoResolution) {
  const auto cam = camera("/dev/video0", 1280, 720);
  ASSERT_TRUE(prefs.set_calibration_element(cam, reference(1)));
  // Set by hand so that the second store has something to clear; otherwise the check for no
  // resolution would prove nothing.
  prefs.calibrations[0].implicit_dpi = 96.0f;
  // The second store happens at 1700000060, which the entry must then carry in place of the first
  // time.
  now += 60;
  ASSERT_TRUE(prefs.set_calibration_element(cam, reference(2)));
  ASSERT_EQ(prefs.calibrations.size(), 1u);
  const std::optional<CameraCalibration> found = prefs.find_calibration(cam);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found->calibration_element, reference(2));
  EXPECT_EQ(found->timestamp, now);
  EXPECT_FALSE(found->implicit_dpi);
  EXPECT_EQ(found->camera_id, "/dev/video0");
  EXPECT_EQ(found->width, 1280);
  EXPECT_EQ(found->height, 720);
}

// Calibrations belong to one system camera at one resolution.
TEST_F(Camera, CalibrationsPerResolutionAndBackEnd) {
  const auto hd = camera("cam", 1280, 720);
  const auto full = camera("cam", 1920, 1080);
  ASSERT_TRUE(prefs.set_calibration_element(hd, reference(1)));
  ASSERT_TRUE(prefs.set_calibration_element(full, reference(2)));
  struct Row {
    const char* name;
    std::shared_ptr<const CameraSpec> setting;
    std::optional<double> length;
  };
  // A match needs the same id, width, height and a Qt back end. "hd again" is a new object with
  // equal values and is found, while 720 by 1280 is not taken for 1280 by 720, and "CAM" is not
  // taken for "cam".
  const Row rows[] = {{"hd", hd, 1},
                      {"full", full, 2},
                      {"hd again", camera("cam", 1280, 720), 1},
                      {"swapped sides", camera("cam", 720, 1280), std::nullopt},
                      {"other device", camera("cam2", 1280, 720), std::nullopt},
                      {"device in other case", camera("CAM", 1280, 720), std::nullopt},
                      {"daheng", camera("cam", 1280, 720, CameraBackendType::daheng), std::nullopt},
                      {"undefined back end", camera("cam", 1280, 720, CameraBackendType::undefined), std::nullopt},
                      {"none", nullptr, std::nullopt}};
  for (const Row& r : rows) {
    const std::optional<CameraCalibration> found = prefs.find_calibration(r.setting);
    EXPECT_EQ(found.has_value(), r.length.has_value()) << r.name;
    if (found && r.length) {
      EXPECT_EQ(*found->calibration_element, reference(*r.length)) << r.name;
    }
  }
  // Removal uses the same key as lookup: a different back end or an unknown resolution leaves both
  // entries, and only the exact match goes.
  prefs.remove_calibration(camera("cam", 1280, 720, CameraBackendType::daheng));
  EXPECT_EQ(prefs.calibrations.size(), 2u);
  prefs.remove_calibration(camera("cam", 640, 480));
  EXPECT_EQ(prefs.calibrations.size(), 2u);
  prefs.remove_calibration(hd);
  ASSERT_EQ(prefs.calibrations.size(), 1u);
  EXPECT_EQ(prefs.calibrations[0].width, 1920);
}

TEST_F(Camera, AnotherBackEndGetsNoEntryOnAStore) {
  const auto daheng = camera("GX123", 2448, 2048, CameraBackendType::daheng);
  CrashLogRecorder crash_log;
  EXPECT_FALSE(prefs.set_calibration_element(daheng, reference(1)));
  EXPECT_FALSE(prefs.set_calibration_element(daheng, reference(1)));
  EXPECT_TRUE(prefs.calibrations.empty());
  // The index is -1 even though adding was asked for, both for a foreign back end and for no
  // camera, so callers must check it before indexing the list.
  EXPECT_EQ(prefs.find_or_add_calibration(daheng, true), -1);
  EXPECT_EQ(prefs.find_or_add_calibration(nullptr, true), -1);
  EXPECT_TRUE(prefs.calibrations.empty());
  EXPECT_GE(crash_log.count(), 1u);
}

TEST_F(Camera, FindOrAddAppendsAnEmptyEntryOnlyWhenAsked) {
  const auto cam = camera("cam", 640, 480);
  EXPECT_EQ(prefs.find_or_add_calibration(cam, false), -1);
  EXPECT_TRUE(prefs.calibrations.empty());
  EXPECT_EQ(prefs.find_or_add_calibration(cam, true), 0);
  // The second call finds the entry that the first one appended and returns the same index 0, so
  // no duplicate arises.
  EXPECT_EQ(prefs.find_or_add_calibration(cam, true), 0);
  ASSERT_EQ(prefs.calibrations.size(), 1u);
  // The clock stands at 1700000000, yet the new entry has time 0: adding alone does not stamp an
  // entry, storing an element does.
  EXPECT_EQ(prefs.calibrations[0].timestamp, 0);
  EXPECT_EQ(prefs.calibrations[0].calibration_element, nullptr);
  EXPECT_FALSE(prefs.calibrations[0].implicit_dpi);
}

TEST_F(Camera, TheSelectionAndCalibrationsSurviveASaveAndALoad) {
  // Casting const away is valid here because the helper created the object as a non-const
  // CameraSpec.
  auto selected = std::const_pointer_cast<CameraSpec>(camera("/dev/video2", 1920, 1080));
  selected->framerate = 30.0f;
  prefs.selected_camera = selected;
  ASSERT_TRUE(prefs.set_calibration_element(selected, reference(5)));
  // The same device at another resolution becomes entry 1, after the element stored at index 0;
  // the next line relies on that order.
  prefs.find_or_add_calibration(camera("/dev/video2", 640, 480), true);
  prefs.calibrations[1].implicit_dpi = 72.5f;
  ASSERT_TRUE(prefs.save().ok());
  const json stored = file_section()["camera"];
  EXPECT_EQ(stored["selected-camera"], selected->writeJson(false));
  // A missing element or resolution is left out of the entry, while a timestamp of 0 is written.
  EXPECT_EQ(stored["calibrations"], json::parse(R"([
      {"id": "/dev/video2", "width": 1920, "height": 1080, "timestamp": 1700000000,
       "calibration-element": {"class": "flatref", "length": 5.0}},
      {"id": "/dev/video2", "width": 640, "height": 480, "timestamp": 0, "implicit-dpi": 72.5}])"));

  JsonPrefs_Camera_Qt back;
  EXPECT_EQ(back.load(), nullptr);
  ASSERT_NE(back.selected_camera, nullptr);
  EXPECT_TRUE(back.selected_camera->equals(selected));
  EXPECT_EQ(back.selected_camera->framerate, std::optional<float>(30.0f));
  ASSERT_EQ(back.calibrations.size(), 2u);
  EXPECT_EQ(*back.find_calibration(selected)->calibration_element, reference(5));
  const std::optional<CameraCalibration> small = back.find_calibration(camera("/dev/video2", 640, 480));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->implicit_dpi, std::optional<float>(72.5f));
  EXPECT_EQ(small->calibration_element, nullptr);  // a live image of it gets no element
}

TEST_F(Camera, LoadsThatKeepOrReplaceTheSelection) {
  const auto earlier = camera("earlier", 800, 600);
  struct Row {
    const char* name;
    json section;
    // Compared by pointer: true means the very object set before the load is still selected.
    bool keeps_selection;
    // In the first two rows the 1 is the entry added before the load. In the last row it is the
    // entry "a" read from the file, after the number beside it was skipped.
    size_t calibrations;
    bool problem;
  };
  const json qt = json::parse(R"({"backend": "qt-linux", "id": "new", "name": "New", "width": 640, "height": 480})");
  // Only the Qt back end is registered here, so this selection cannot be taken over. That keeps
  // the earlier one and does not count as a problem.
  const json unknown = json::parse(R"({"backend": "daheng", "id": "d", "name": "D", "width": 640, "height": 480})");
  const Row rows[] = {
      {"no camera", json::object(), true, 1, false},
      {"camera a number", {{"camera", 5}}, true, 1, true},
      {"empty camera", {{"camera", json::object()}}, true, 0, false},
      {"new selection", {{"camera", {{"selected-camera", qt}}}}, false, 0, false},
      {"unregistered back end", {{"camera", {{"selected-camera", unknown}}}}, true, 0, false},
      {"selection a text", {{"camera", {{"selected-camera", "x"}}}}, true, 0, true},
      {"calibrations an object", {{"camera", {{"calibrations", {{"id", "x"}}}}}}, true, 0, true},
      {"calibration no object", {{"camera", {{"calibrations", json::array({1, {{"id", "a"}}})}}}}, true, 1, true},
  };
  for (const Row& r : rows) {
    put(r.section);
    JsonPrefs_Camera_Qt loaded;
    loaded.selected_camera = earlier;
    // Gives the load an old selection and an old entry to keep or replace. A "camera" object, even
    // an empty one, clears the old entries; a missing or mistyped section leaves them.
    loaded.find_or_add_calibration(earlier, true);
    EXPECT_EQ(loaded.load() != nullptr, r.problem) << r.name;
    EXPECT_EQ(loaded.selected_camera == earlier, r.keeps_selection) << r.name;
    EXPECT_EQ(loaded.calibrations.size(), r.calibrations) << r.name;
  }
}

TEST_F(Camera, CalibrationsWithMissingMembersAreKeptAndWrittenBackAsLoaded) {
  put(json::parse(R"({"camera": {"calibrations": [
      {"width": 640, "height": 480},
      {"id": "cam", "width": "wide", "height": 480, "timestamp": -5, "implicit-dpi": "x"},
      {"id": "cam", "width": 320, "height": 240, "timestamp": 12, "calibration-element": [1, 2]}]}})"));
  CrashLogRecorder crash_log;
  JsonPrefs_Camera_Qt loaded;
  EXPECT_NE(loaded.load(), nullptr);
  EXPECT_GE(crash_log.count(), 1u);
  ASSERT_EQ(loaded.calibrations.size(), 3u);
  EXPECT_EQ(loaded.calibrations[0].camera_id, "");
  // Missing and unusable values end up alike: the absent timestamp and the stored -5 both become
  // 0, just as the width "wide" does.
  EXPECT_EQ(loaded.calibrations[0].timestamp, 0);
  EXPECT_EQ(loaded.calibrations[1].width, 0);
  EXPECT_EQ(loaded.calibrations[1].timestamp, 0);
  EXPECT_FALSE(loaded.calibrations[1].implicit_dpi);
  // The element is kept as it is stored, even when it is an array and not an object.
  EXPECT_EQ(*loaded.calibrations[2].calibration_element, json::array({1, 2}));
  EXPECT_EQ(loaded.calibrations[2].timestamp, 12);
  ASSERT_TRUE(loaded.save().ok());
  // The missing id and timestamp are now written with their defaults, so the entry keeps its place
  // in the list.
  EXPECT_EQ(file_section()["camera"]["calibrations"][0],
            json::parse(R"({"id": "", "width": 640, "height": 480, "timestamp": 0})"));
}

TEST_F(Camera, AFailedWriteIsReturnedAndReportedAndTheValuesStay) {
  registry.reset();  // not loaded: the registry refuses the write
  CrashLogRecorder crash_log;
  // Storing works in memory and needs no registry; only the save below fails, and it does not undo
  // the store.
  ASSERT_TRUE(prefs.set_calibration_element(camera("cam", 640, 480), reference(1)));
  EXPECT_FALSE(prefs.save().ok());
  EXPECT_EQ(prefs.calibrations.size(), 1u);
  EXPECT_GE(crash_log.count(), 1u);
}

}  // namespace
