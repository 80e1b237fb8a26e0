/*
 * Drives the camera preferences page against scripted cameras and checks its widgets, the config
 * builder it edits, the in-memory selection and the saved JSON. A test first sets the listed
 * cameras, the presets and the stored selection, then constructs the page, because the page takes
 * its items and initial choice from them on construction. Picking an item opens that camera; the
 * builder that comes back fills the rows, and edits to the rows go back into it. Openings are
 * answered at once or held until the test releases them, which lets late, repeated and missing
 * answers be played out. Later tests replace the scripted back end with the Daheng one or with Qt
 * Multimedia fed by a synthetic plugin.
 */
#include "desktop/prefs/PreferencesPage_Camera.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/core/VNError_InternalError.h"
#include "desktop/prefs/QtDialogPreferences.h"
#include "desktop/support/FailedPreferencesSave.h"
#include "desktop/support/ShellFixture.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "library/prefs/CorePrefs_Camera_Qt.h"
#include "library/prefs/PreferencesChangeDispatch.h"
#include "support/QtSpin.h"
#include "media/camera/CameraBackend_Multiplexer.h"
#include "media/camera/CameraBackend_Qt.h"
#include "media/camera/CameraSpec.h"
#include "media/camera/daheng/CameraBackend_Daheng.h"
#include "media/camera/daheng/CameraSpec_Daheng.h"
#include "media/support/FakeDahengApi.h"
#include "media/support/SyntheticQtCameras.h"
#include "media/support/SyntheticCameraBackend.h"
#include "media/support/SyntheticCameraSpec.h"

namespace preferences_page_camera_test {

using Script = SyntheticCameraConfigBuilder::Script;
// Used both for the fixture's back end and as the default in cam(), so that stored selections and
// listed cameras agree on their back end unless a test says otherwise.
constexpr CameraBackendType kSystem = CameraBackendType::qt_linux;

// What a camera's builder holds when it is opened, beyond its script.
struct Preset {
  std::optional<double> exposure;  // microseconds
  bool leaves_range = false;       // the range query leaves the caller's values
  double range_min = NAN, range_max = NAN;  // NaN: the script's
  int left = 0, right = 0, top = 0, bottom = 0;
  std::optional<PixelSize> resolution;  // before init_from_spec
};

// Builds a preset for the exposure cases. Assigning its result replaces a whole Preset, so crops
// and the resolution have to be set after the assignment or they fall back to 0 and unset.
Preset timed(std::optional<double> exposure, bool leaves_range = false, double range_min = NAN,
             double range_max = NAN) {
  Preset p;
  p.exposure = exposure;
  p.leaves_range = leaves_range;
  p.range_min = range_min;
  p.range_max = range_max;
  return p;
}

// A synthetic builder whose starting values and exposure range come from a preset, so that a test
// can present values a script alone does not describe, such as a crop larger than the sensor.
class PresetBuilder : public SyntheticCameraConfigBuilder {
 public:
  PresetBuilder(const Script& script, std::shared_ptr<CameraSpec> empty, const Preset& preset)
      : SyntheticCameraConfigBuilder(script, std::move(empty)), preset_(preset) {
    // Without a preset time the setter is not called, so the builder can report no exposure time
    // at all; the page then has nothing to show or write back.
    if (preset.exposure) set_exposure_time(*preset.exposure);
    set_roi_left(preset.left);
    set_roi_right(preset.right);
    set_roi_top(preset.top);
    set_roi_bottom(preset.bottom);
  }
  // Has three outcomes: leave the caller's variables untouched, give the script's range, or give
  // the preset's. One bound that is not NaN is enough to replace both, so a preset range is meant
  // to be given as a pair. For example, 1500.5 and 50000 replace the script's 100 and 1,000,000.
  void get_exposure_time_range(double& minimum, double& maximum) const override {
    if (preset_.leaves_range) return;
    SyntheticCameraConfigBuilder::get_exposure_time_range(minimum, maximum);
    if (!std::isnan(preset_.range_min) || !std::isnan(preset_.range_max)) {
      minimum = preset_.range_min;
      maximum = preset_.range_max;
    }
  }
  // Runs the base initialisation first, since the preset size has to be set on top of it. The
  // preset applies to a spec of width 0, which is what a camera without remembered settings has; a
  // spec with its own size keeps that size.
  void init_from_spec(const std::shared_ptr<const CameraSpec>& spec) override {
    SyntheticCameraConfigBuilder::init_from_spec(spec);
    if (preset_.resolution && spec->width == 0) set_resolution(preset_.resolution);
  }

 private:
  Preset preset_;
};

// The synthetic back end whose openings the test answers itself, in any order.
class HeldBackend : public SyntheticCameraBackend {
 public:
  explicit HeldBackend(CameraBackendType type) : SyntheticCameraBackend(type), type_(type) {}
  // Records the request, then looks the camera up by device id. An id without a script is answered
  // immediately with a null builder, whatever the answer mode is; this is how a stored but
  // unplugged camera fails to open.
  void open_camera(const CameraId& camera, OpenCompletion completion) override {
    opened.push_back(camera);
    const Script* found = nullptr;
    // The search does not stop at a match, so of two scripts with the same id the later one is
    // used.
    for (const Script& s : cameras)
      if (s.camera.id == camera.id) found = &s;
    if (!found) {
      completion(std::shared_ptr<CameraConfigBuilder>());
      return;
    }
    // Works on a copy and puts the requested camera into it, so the builder reports the id and
    // name the page asked for and the scripted list stays as it was.
    Script script = *found;
    script.camera = camera;
    // Indexing the map creates a default preset for an id that has none, which leaves the crops at
    // 0 and the exposure time unset. The preset is copied into the builder here, so changes to the
    // map affect later openings and not this one.
    auto builder = std::make_shared<PresetBuilder>(script, create_camera_spec(type_), presets[camera.id]);
    if (answer == Answer::at_once) {
      completion(std::shared_ptr<CameraConfigBuilder>(builder));
      return;
    }
    // Reached for every mode other than at_once. With "never" the test simply does not release the
    // entry, so the opening stays pending.
    held.push_back({std::move(completion), builder});
  }
  // Answers held opening i.
  void release(size_t i) { held[i].completion(std::shared_ptr<CameraConfigBuilder>(held[i].builder)); }

  // Holds its own reference to the builder. A use count of 1 after an answer thus proves that the
  // page kept no reference.
  struct Held {
    OpenCompletion completion;
    std::shared_ptr<CameraConfigBuilder> builder;
  };
  std::vector<Held> held;
  std::map<std::string, Preset> presets;

 private:
  CameraBackendType type_;
};

// Takes the type last so that it can have a default, whereas CameraId itself begins with the type.
CameraId cam(const char* id, const char* name, CameraBackendType type = kSystem) { return {type, id, name}; }

// The order of both lists matters to the tests: with nothing stored the page picks the first
// resolution, 640x480, and the last rate, 30.
Script system_camera(const char* id, const char* name) {
  Script s;
  s.camera = cam(id, name);
  s.resolutions = {{640, 480}, {1280, 720}};
  s.framerates = {7.5f, 15.0f, 29.97f, 30.0f};
  return s;
}

// The exposure limits are in microseconds, while the page's box counts milliseconds: 100 to
// 1,000,000 becomes 1 to 1000. There is a single resolution and no frame rate, so the frame rate
// row is hidden.
Script industrial_camera(const char* id, const char* name, int width, int height) {
  Script s;
  s.camera = cam(id, name);
  s.resolutions = {{width, height}};
  s.framerate = false;
  s.exposure = true;
  s.roi = true;
  s.exposure_min = 100;
  s.exposure_max = 1e6;
  return s;
}

std::shared_ptr<CameraSpec> spec_of(const CameraId& id, int w, int h, std::optional<float> rate = {}) {
  auto spec = std::make_shared<SyntheticCameraSpec>();
  spec->camera = id;
  spec->width = w;
  spec->height = h;
  spec->framerate = rate;
  return spec;
}

std::vector<std::string> items(const QComboBox* box) {
  std::vector<std::string> out;
  for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
  return out;
}

// Picks the first item with exactly this text. Qt reports an index change only when the index
// differs, so choosing the current item does not open the camera again. The assertion ends this
// helper alone; the calling test carries on with the old choice and is marked as failed.
void choose(QComboBox* box, const char* text) {
  const int index = box->findText(QString::fromUtf8(text));
  ASSERT_GE(index, 0) << text;
  box->setCurrentIndex(index);
}

// Supplies the preferences, a sandboxed configuration file and two system cameras. GoogleTest
// creates a new instance per test, so presets, held openings and the notice count start empty.
class CameraPage : public ::testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    // The calibration date is shown as local time, so the zone is fixed to make the expected text
    // independent of the machine.
    setenv("TZ", "UTC", 1);
    tzset();
    // Counts notices about the camera item alone, so that notices about other preferences do not
    // disturb the expected number.
    notices = std::make_shared<PreferencesChangedListener>([this](PreferencesChangedItem item) {
      if (item == PreferencesChangedItem::Camera) ++camera_notices;
    });
    add_preferences_changed_listener(notices);
    backend.cameras = {system_camera("/dev/video0", "USB Cam"), system_camera("/dev/video1", "Desk Cam")};
  }
  CorePrefs_Camera_Qt& group() { return prefs->camera_prefs(); }
  // Reads the file rather than the preferences in memory, so it proves that a save took place. A
  // missing file and a missing selection both give JSON null; a file that exists must contain the
  // "preferences" and "camera" objects.
  nlohmann::json stored_selected() {
    if (!std::filesystem::exists(sandbox.file("preferences.cfg").to_string())) return nullptr;
    const nlohmann::json all = nlohmann::json::parse(decoded_file_text(sandbox.file("preferences.cfg")));
    const nlohmann::json& camera = all["preferences"]["camera"];
    return camera.contains("selected-camera") ? camera["selected-camera"] : nlohmann::json();
  }
  // Section 11 is the camera page. The cast gives null if another kind of page is there, which is
  // why callers assert the result before using it.
  PreferencesPage_Camera* open(QtDialogPreferences& dialog) {
    dialog.show_section(11);
    return dynamic_cast<PreferencesPage_Camera*>(dialog.page_of(11));
  }
  // Asks whether the widget was hidden explicitly. isVisible() would be false for every row here,
  // because the tests do not show the page as a window.
  static bool shown(QWidget* w) { return !w->isHidden(); }

  HeldBackend backend{kSystem};
  std::shared_ptr<PreferencesChangedListener> notices;
  int camera_notices = 0;
};

// Item 0 is "None". A stored camera that matches nothing in the listing is inserted straight after
// it, so "Old Cam" gets index 1 and the connected cameras move down. A matching name is enough to
// count as listed: /dev/video9 "Desk Cam" selects /dev/video1 "Desk Cam" without adding an item.
TEST_F(CameraPage, TheItemsAndTheSelectedItemPerStoredSelectionAndListing) {
  struct Case {
    const char* what;
    std::vector<Script> listed;
    std::shared_ptr<CameraSpec> stored;
    std::vector<std::string> items;
    int selected;
  };
  // Each case holds its own copy of the camera list, so overwriting backend.cameras in the loop
  // does not change the cases that follow.
  const Case cases[] = {
      {"no camera, none stored", {}, nullptr, {"None"}, 0},
      {"cameras, none stored", backend.cameras, nullptr, {"None", "USB Cam", "Desk Cam"}, 0},
      {"the stored camera is listed", backend.cameras, spec_of(cam("/dev/video1", "Desk Cam"), 640, 480),
       {"None", "USB Cam", "Desk Cam"}, 2},
      {"the stored camera is not connected", backend.cameras, spec_of(cam("/dev/video7", "Old Cam"), 640, 480),
       {"None", "Old Cam", "USB Cam", "Desk Cam"}, 1},
      {"its device name changed, its name stays", backend.cameras, spec_of(cam("/dev/video9", "Desk Cam"), 640, 480),
       {"None", "USB Cam", "Desk Cam"}, 2},
      {"two equal scores: the first wins",
       {system_camera("/dev/video3", "Twin"), system_camera("/dev/video4", "Twin")},
       spec_of(cam("/dev/video9", "Twin"), 640, 480), {"None", "Twin", "Twin"}, 1},
      {"a stored selection with an empty device id", backend.cameras, spec_of(cam("", "Nameless"), 640, 480),
       {"None", "USB Cam", "Desk Cam"}, 0},
      {"the stored camera's back end lists nothing now", {}, spec_of(cam("/dev/video0", "USB Cam"), 640, 480),
       {"None", "USB Cam"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backend.cameras = c.listed;
    group().selected_camera = c.stored;
    PreferencesPage_Camera page(nullptr);
    EXPECT_EQ(items(page.get_form().comboBox_camera), c.items);
    EXPECT_EQ(page.get_form().comboBox_camera->currentIndex(), c.selected);
  }
}

// Recognising a camera by name is enough to select it, but its stored settings are taken over only
// if the device id matches too.
TEST_F(CameraPage, ARenamedDeviceGetsAFreshEntryAndTheSameOneKeepsTheStoredSettings) {
  group().selected_camera = spec_of(cam("/dev/video9", "Desk Cam"), 640, 480, 15.0f);
  {
    PreferencesPage_Camera page(nullptr);
    EXPECT_EQ(page.get_camera_entries()[2]->camera.id, "/dev/video1");
    // Width 0 marks a fresh entry: the listed device is used, without the 640x480 stored for
    // /dev/video9.
    EXPECT_EQ(page.get_camera_entries()[2]->width, 0);
  }
  group().selected_camera = spec_of(cam("/dev/video1", "Desk Cam"), 640, 480, 15.0f);
  PreferencesPage_Camera page(nullptr);
  EXPECT_EQ(page.get_form().comboBox_resolution->currentText().toStdString(), "640x480");
  // This is the telling check. 640x480 would be picked without stored settings as well, but the
  // default rate would be 30 and not 15.
  EXPECT_EQ(page.get_form().comboBox_frameRate->currentText().toStdString(), "15");
}

// With no listing there is not even a "None" item. The rows keep the form's initial state,
// including the placeholder text of the calibration label.
TEST_F(CameraPage, NoListingMeansAnEmptyListAndUntouchedRows) {
  for (bool no_backend : {false, true}) {
    SCOPED_TRACE(no_backend ? "no back end" : "a failed listing");
    backend.list_error = std::make_shared<VNError_InternalError>("listing failed");
    CameraBackend* previous = no_backend ? set_global_camera_backend(nullptr) : nullptr;
    PreferencesPage_Camera page(nullptr);
    const auto& f = page.get_form();
    EXPECT_EQ(f.comboBox_camera->count(), 0);
    EXPECT_TRUE(shown(f.spinBox_exposureTime));
    EXPECT_EQ(f.label_hasCalibrationValue->text().toStdString(), "--- (show date added)");
    // Has no expectation of its own: the click must simply get through with no camera, builder or
    // entry behind it.
    f.pushButton_removeCalibration->click();
    // The fixture's back end has to be global again before the next iteration and before later
    // tests use it.
    if (no_backend) set_global_camera_backend(previous);
    backend.list_error = nullptr;
  }
}

// Rows follow what the opened builder supports. In the "None" case the choice is already current,
// so the rows must have been hidden while the page was being constructed.
TEST_F(CameraPage, TheRowsShownPerBuilder) {
  struct Case {
    const char* what;
    std::vector<Script> listed;
    const char* camera;
    bool resolution, framerate, exposure, roi;
  };
  const Case cases[] = {
      {"None", backend.cameras, "None", false, false, false, false},
      {"a system camera", backend.cameras, "USB Cam", true, true, false, false},
      {"an industrial camera", {industrial_camera("SN1", "Daheng A", 2448, 2048)}, "Daheng A", true, false, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backend.cameras = c.listed;
    PreferencesPage_Camera page(nullptr);
    const auto& f = page.get_form();
    choose(f.comboBox_camera, c.camera);
    EXPECT_EQ(shown(f.comboBox_resolution), c.resolution);
    EXPECT_EQ(shown(f.label_resolution), c.resolution);
    EXPECT_EQ(shown(f.comboBox_frameRate), c.framerate);
    EXPECT_EQ(shown(f.spinBox_exposureTime), c.exposure);
    EXPECT_EQ(shown(f.comboBox_exposureMode), c.exposure);
    EXPECT_EQ(shown(f.spinBox_exposureGreyLevel), c.exposure);
    EXPECT_EQ(shown(f.spinBox_roiCropLeft), c.roi);
    EXPECT_EQ(shown(f.spinBox_roiCropBottom), c.roi);
  }
}

TEST_F(CameraPage, ResolutionAndFrameRateSelection) {
  struct Case {
    const char* what;
    std::vector<PixelSize> resolutions;
    std::vector<float> rates;
    std::shared_ptr<CameraSpec> stored;
    std::vector<std::string> resolution_items;
    const char* resolution;  // current text
    std::vector<std::string> rate_items;
    const char* rate;
  };
  const CameraId usb = cam("/dev/video0", "USB Cam");
  // A stored rate that is not offered falls back to the nearest one below it: 15 between 10 and 20
  // gives 10. A stored size that is not offered falls back to the first item, so 800x600 becomes
  // 640x480. Empty lists leave both boxes empty but still yield a builder.
  const Case cases[] = {
      {"no current rate: the last", {{640, 480}, {1280, 720}}, {7.5f, 15.0f, 29.97f, 30.0f}, nullptr,
       {"640x480", "1280x720"}, "640x480", {"7.5", "15", "29.97", "30"}, "30"},
      {"a rate between two: the earlier", {{640, 480}}, {10.0f, 20.0f}, spec_of(usb, 640, 480, 15.0f),
       {"640x480"}, "640x480", {"10", "20"}, "10"},
      {"the current resolution is not listed: the first", {{640, 480}, {1280, 720}}, {30.0f},
       spec_of(usb, 800, 600, 30.0f), {"640x480", "1280x720"}, "640x480", {"30"}, "30"},
      {"duplicate resolutions: the last equal one", {{640, 480}, {1280, 720}, {1280, 720}}, {30.0f},
       spec_of(usb, 1280, 720), {"640x480", "1280x720", "1280x720"}, "1280x720", {"30"}, "30"},
      {"no resolutions, no rates", {}, {}, nullptr, {}, "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script s = system_camera("/dev/video0", "USB Cam");
    s.resolutions = c.resolutions;
    s.framerates = c.rates;
    backend.cameras = {s};
    group().selected_camera = c.stored;
    PreferencesPage_Camera page(nullptr);
    const auto& f = page.get_form();
    choose(f.comboBox_camera, "USB Cam");
    EXPECT_EQ(items(f.comboBox_resolution), c.resolution_items);
    EXPECT_EQ(f.comboBox_resolution->currentText().toStdString(), c.resolution);
    EXPECT_EQ(items(f.comboBox_frameRate), c.rate_items);
    EXPECT_EQ(f.comboBox_frameRate->currentText().toStdString(), c.rate);
    ASSERT_TRUE(page.get_builder());
    // Compares the builder with the item's data and not just its text. After a fallback the
    // builder must hold the replacement, for instance 640x480 where 800x600 was stored, or a save
    // would write a size the page does not show.
    if (!c.resolution_items.empty()) {
      const QSize shown_size = f.comboBox_resolution->currentData().toSize();
      EXPECT_EQ(page.get_builder()->get_resolution(), (PixelSize{shown_size.width(), shown_size.height()}));
    }
    // With no rates the box has no current data and there may be no rate to dereference, so the
    // comparison is left out.
    if (!c.rate_items.empty()) {
      EXPECT_FLOAT_EQ(*page.get_builder()->get_framerate(), f.comboBox_frameRate->currentData().toFloat());
    }
  }
}

// The builder counts microseconds and the box whole milliseconds. The minimum is rounded up so
// that the box cannot offer too short a time: 1500.5 gives 2, while 1000 gives exactly 1. What the
// box ends up showing is written back, so 20,500 is shown as 20 and stored as 20,000.
TEST_F(CameraPage, TheExposureTimeLimitsAndTheValueShown) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    Preset preset;
    int minimum, maximum, value;
    std::optional<double> written;  // what the builder holds afterwards
  };
  // Clamping is written back too: 5,000,000 is 5000 ms, is limited to 1000 and is stored as
  // 1,000,000. In an inverted range the minimum wins, so 50 to 10 ms becomes 50 to 50 and a time
  // of 20 rises to 50. Bounds of 1e30 are cut to the limits of int before they reach the box.
  const Case cases[] = {
      {"100 to 1,000,000 us", timed(20000.0), 1, 1000, 20, 20000.0},
      {"a minimum of 1500.5 us", timed(20000.0, false, 1500.5, 50000), 2, 50, 20, 20000.0},
      {"a minimum of 1000 us", timed(20000.0, false, 1000, 50000), 1, 50, 20, 20000.0},
      {"20,500 us is shown as 20 ms and written back", timed(20500.0), 1, 1000, 20, 20000.0},
      {"a time beyond the limits is clamped and written back", timed(5e6), 1, 1000, 1000, 1e6},
      {"no time: the box keeps its value", timed(std::nullopt), 1, 1000, 10, std::nullopt},
      {"the query leaves the values: the box's own limits", timed(20000.0, true), 1, 1000, 20, 20000.0},
      {"a range beyond the integer range", timed(20000.0, false, -1e30, 1e30), std::numeric_limits<int>::min(),
       std::numeric_limits<int>::max(), 20, 20000.0},
      {"an inverted range", timed(20000.0, false, 50000, 10000), 50, 50, 50, 50000.0},
      {"a NaN range: the box's own limits", timed(20000.0, false, kNaN, kNaN), 1, 1000, 20, 20000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backend.cameras = {industrial_camera("SN1", "Daheng A", 2448, 2048)};
    backend.presets["SN1"] = c.preset;
    // Has to follow the assignment above, which replaces the whole preset including its
    // resolution.
    backend.presets["SN1"].resolution = PixelSize{2448, 2048};
    PreferencesPage_Camera page(nullptr);
    const auto& f = page.get_form();
    choose(f.comboBox_camera, "Daheng A");
    EXPECT_EQ(f.spinBox_exposureTime->minimum(), c.minimum);
    EXPECT_EQ(f.spinBox_exposureTime->maximum(), c.maximum);
    EXPECT_EQ(f.spinBox_exposureTime->value(), c.value);
    EXPECT_EQ(page.get_builder()->get_exposure_time(), c.written);
  }
}

TEST_F(CameraPage, TheExposureModeEnablesItsControls) {
  backend.cameras = {industrial_camera("SN1", "Daheng A", 2448, 2048)};
  PreferencesPage_Camera page(nullptr);
  const auto& f = page.get_form();
  choose(f.comboBox_camera, "Daheng A");
  EXPECT_EQ(items(f.comboBox_exposureMode), (std::vector<std::string>{"Timed", "Automatic grey level"}));
  EXPECT_EQ(f.comboBox_exposureMode->currentIndex(), 1);  // the builder's automatic mode
  EXPECT_FALSE(f.spinBox_exposureTime->isEnabled());
  EXPECT_TRUE(f.spinBox_exposureGreyLevel->isEnabled());
  // The mode is changed before the key press because the time box is disabled in automatic mode,
  // and a disabled widget ignores keys.
  choose(f.comboBox_exposureMode, "Timed");
  EXPECT_EQ(page.get_builder()->get_exposure_mode(), ExposureMode::timed);
  EXPECT_TRUE(f.spinBox_exposureTime->isEnabled());
  EXPECT_FALSE(f.label_exposureGreyLevel->isEnabled());
  QTest::keyClick(f.spinBox_exposureTime, Qt::Key_Up);
  // The builder had no time, so the box still showed its initial 10. One step up makes it 15 ms,
  // which is written as 15,000 microseconds.
  EXPECT_EQ(page.get_builder()->get_exposure_time(), 15000.0);
  choose(f.comboBox_exposureMode, "Automatic grey level");
  QTest::keyClick(f.spinBox_exposureGreyLevel, Qt::Key_Down);
  EXPECT_EQ(page.get_builder()->get_target_grey_level(), 123);
}

// Each crop box is bounded by the full sensor size along its axis, regardless of the crop on the
// opposite side: right may still reach 2448 although left is 16.
TEST_F(CameraPage, TheCropLimitsAndStep) {
  backend.cameras = {industrial_camera("SN1", "Daheng A", 2448, 2048)};
  backend.presets["SN1"].left = 16;
  backend.presets["SN1"].bottom = 3000;  // larger than the sensor
  backend.presets["SN1"].resolution = PixelSize{2448, 2048};
  PreferencesPage_Camera page(nullptr);
  const auto& f = page.get_form();
  choose(f.comboBox_camera, "Daheng A");
  for (QSpinBox* box : {f.spinBox_roiCropLeft, f.spinBox_roiCropRight}) EXPECT_EQ(box->maximum(), 2448);
  for (QSpinBox* box : {f.spinBox_roiCropTop, f.spinBox_roiCropBottom}) EXPECT_EQ(box->maximum(), 2048);
  for (QSpinBox* box : {f.spinBox_roiCropLeft, f.spinBox_roiCropRight, f.spinBox_roiCropTop, f.spinBox_roiCropBottom})
    EXPECT_EQ(box->singleStep(), 8);
  EXPECT_EQ(f.spinBox_roiCropLeft->value(), 16);
  // The preset's 3000 exceeds the height of 2048. The limited value must reach the builder as well
  // as the box.
  EXPECT_EQ(page.get_builder()->get_roi_bottom(), 2048);
  QTest::keyClick(f.spinBox_roiCropLeft, Qt::Key_Up);
  // One key press moves the crop by the step of 8, from 16 to 24.
  EXPECT_EQ(page.get_builder()->get_roi_left(), 24);
}

// The boxes are shared by all cameras. When the left crop still shows 2000 and its maximum drops
// from 2448 to 1280, a QSpinBox clamps itself and reports a change. This test checks that no such
// change ends up in the new camera's builder.
TEST_F(CameraPage, ShowingACameraNeverTakesThePreviousCamerasValues) {
  backend.cameras = {industrial_camera("SN1", "Daheng A", 2448, 2048), industrial_camera("SN2", "Daheng B", 1280, 1024)};
  // The second camera's range of 5 to 40 ms excludes the first one's 900 ms, so a leaked exposure
  // time would show up as a clamped value.
  backend.cameras[1].exposure_min = 5000;
  backend.cameras[1].exposure_max = 40000;
  backend.presets["SN1"] = timed(900000.0);
  backend.presets["SN1"].left = 2000;
  backend.presets["SN1"].resolution = PixelSize{2448, 2048};
  backend.presets["SN2"] = timed(30000.0);
  backend.presets["SN2"].left = 8;
  backend.presets["SN2"].resolution = PixelSize{1280, 1024};
  PreferencesPage_Camera page(nullptr);
  const auto& f = page.get_form();
  // Goes back and forth twice, so both directions are covered, from the larger limits to the
  // smaller and back, as well as returning to a camera shown before.
  for (const char* camera : {"Daheng A", "Daheng B", "Daheng A", "Daheng B"}) {
    SCOPED_TRACE(camera);
    choose(f.comboBox_camera, camera);
    const bool a = std::string(camera) == "Daheng A";
    EXPECT_EQ(page.get_builder()->get_roi_left(), a ? 2000 : 8);
    EXPECT_EQ(f.spinBox_roiCropLeft->value(), a ? 2000 : 8);
    EXPECT_EQ(page.get_builder()->get_exposure_time(), a ? 900000.0 : 30000.0);
    EXPECT_EQ(f.spinBox_exposureTime->value(), a ? 900 : 30);
  }
}

// The real Daheng back end behind the multiplexer: two sensors of different sizes.
TEST_F(CameraPage, TwoDahengCamerasKeepTheirOwnCropBothWays) {
  // Declared before the back end and the multiplexer. Locals are destroyed in reverse order, so
  // the fake outlives the back end, and the back end outlives the multiplexer that points to it.
  FakeDahengApi api;
  api.devices = {FakeDahengApi::Device{"Daheng", "MER-A", "SNA", 2448, 2048},
                 FakeDahengApi::Device{"Daheng", "MER-B", "SNB", 1280, 1024}};
  CameraBackend_Daheng daheng;
  CameraBackend_Multiplexer multiplexer;
  multiplexer.backends = {&daheng};
  CameraBackend* before = set_global_camera_backend(&multiplexer);
  auto stored = std::make_shared<CameraSpec_Daheng>();
  stored->camera = cam("SNB", "MER-B", CameraBackendType::daheng);
  stored->width = 1280;
  stored->height = 1024;
  // Differs from the 2000 set on the other camera below, so a crop that moved between the two
  // would be noticed in either direction.
  stored->roi_left = 8;
  {
    PreferencesPage_Camera page(nullptr);
    const auto& f = page.get_form();
    ASSERT_EQ(f.comboBox_camera->count(), 3);
    EXPECT_EQ(f.comboBox_camera->currentIndex(), 0);
    group().selected_camera = nullptr;
  }
  group().selected_camera = stored;
  PreferencesPage_Camera page(nullptr);
  const auto& f = page.get_form();
  ASSERT_EQ(f.comboBox_camera->currentIndex(), 2);
  f.comboBox_camera->setCurrentIndex(1);
  ASSERT_TRUE(page.get_builder());
  EXPECT_EQ(f.spinBox_roiCropLeft->maximum(), 2448);
  // Valid for the first sensor but beyond the second one's width of 1280. Carried over by mistake,
  // it would appear there as 1280 instead of 8.
  f.spinBox_roiCropLeft->setValue(2000);
  for (int index : {2, 1, 2}) {
    SCOPED_TRACE(index);
    f.comboBox_camera->setCurrentIndex(index);
    ASSERT_TRUE(page.get_builder());
    const int left = index == 1 ? 2000 : 8;
    EXPECT_EQ(page.get_builder()->get_roi_left(), left);
    EXPECT_EQ(f.spinBox_roiCropLeft->value(), left);
    EXPECT_EQ(f.spinBox_roiCropLeft->maximum(), index == 1 ? 2448 : 1280);
  }
  // The multiplexer is a local of this test, so the global pointer has to stop referring to it
  // before the test returns.
  set_global_camera_backend(before);
}

// An opening creates a new builder, so the picks must be kept with the camera's entry when the
// page moves on. Losing them would show 640x480 and 30 on return, the defaults for this camera.
TEST_F(CameraPage, PickedValuesEditTheBuilderAndSurviveSwitchingAToBAndBack) {
  PreferencesPage_Camera page(nullptr);
  const auto& f = page.get_form();
  choose(f.comboBox_camera, "USB Cam");
  choose(f.comboBox_resolution, "1280x720");
  choose(f.comboBox_frameRate, "15");
  EXPECT_EQ(page.get_builder()->get_resolution(), (PixelSize{1280, 720}));
  EXPECT_FLOAT_EQ(*page.get_builder()->get_framerate(), 15.0f);
  choose(f.comboBox_camera, "Desk Cam");
  EXPECT_EQ(f.comboBox_resolution->currentText().toStdString(), "640x480");
  choose(f.comboBox_camera, "USB Cam");
  EXPECT_EQ(f.comboBox_resolution->currentText().toStdString(), "1280x720");
  EXPECT_EQ(f.comboBox_frameRate->currentText().toStdString(), "15");
}

TEST_F(CameraPage, TheCalibrationTextAndItsRemovalAcrossResolutions) {
  // Must be set before the calibration is stored, as the shown date comes from this clock.
  // 1,700,000,000 seconds after the epoch is 14 November 2023, 22:13:20 UTC.
  group().set_clock([] { return int64_t{1700000000}; });
  const CameraId usb = cam("/dev/video0", "USB Cam");
  // A calibration belongs to a camera together with its resolution. This one is for 1280x720, so
  // the page, which starts at 640x480, shows none.
  ASSERT_TRUE(group().set_calibration_element(spec_of(usb, 1280, 720), nlohmann::json{{"kind", "reference"}}));
  group().selected_camera = spec_of(usb, 640, 480);
  PreferencesPage_Camera page(nullptr);
  const auto& f = page.get_form();
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* text;
    bool button;
  };
  // The steps build on each other and must run in this order. Pressing the button marks the
  // removal without carrying it out, and the mark has to survive a change of resolution. The
  // second press hits a disabled button, for which Qt's click() does nothing.
  const Step steps[] = {
      {"640x480 has none", [] {}, "Not calibrated", false},
      {"1280x720 has one", [&] { choose(f.comboBox_resolution, "1280x720"); }, "Yes, calibrated on 14-Nov-2023 22:13",
       true},
      {"removed", [&] { f.pushButton_removeCalibration->click(); }, "Not calibrated", false},
      {"pressed again", [&] { f.pushButton_removeCalibration->click(); }, "Not calibrated", false},
      {"away and back", [&] {
         choose(f.comboBox_resolution, "640x480");
         choose(f.comboBox_resolution, "1280x720");
       }, "Not calibrated", false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(f.label_hasCalibrationValue->text().toStdString(), s.text);
    EXPECT_EQ(f.pushButton_removeCalibration->isEnabled(), s.button);
  }
  EXPECT_TRUE(group().find_calibration(spec_of(usb, 1280, 720)));  // only apply removes it
  page.apply();
  EXPECT_FALSE(group().find_calibration(spec_of(usb, 1280, 720)));
  page.apply();  // removing it again does nothing
}

TEST_F(CameraPage, OkWritesTheChoiceIntoTheConfigurationFile) {
  group().selected_camera = spec_of(cam("/dev/video1", "Desk Cam"), 640, 480);
  QtDialogPreferences dialog(nullptr);
  PreferencesPage_Camera* page = open(dialog);
  ASSERT_TRUE(page);
  choose(page->get_form().comboBox_camera, "USB Cam");
  choose(page->get_form().comboBox_resolution, "1280x720");
  dialog.accept();
  // The rate was not picked by the test; 30 is the last one on the camera's list, which the page
  // selected itself. The JSON library compares numbers by value, so 30 also matches a stored 30.0.
  const nlohmann::json expected = {{"backend", "qt-linux"}, {"id", "/dev/video0"}, {"name", "USB Cam"},
                                   {"width", 1280},        {"height", 720},       {"framerate", 30}};
  EXPECT_EQ(stored_selected(), expected);
  // Counted over the whole test: accepting the dialog announces the camera change once, not once
  // per edited row.
  EXPECT_EQ(camera_notices, 1);
}

// Applying without an opened camera keeps the stored one; "None" clears it.
TEST_F(CameraPage, AVisitNeverLosesTheStoredCamera) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool choose_none;
    bool kept;
  };
  // In the kept cases the page has no builder when it is applied. The unplugged camera gets a null
  // answer, the failed listing yields no items to open, and the pending opening is not answered. A
  // missing builder must therefore not be taken as a wish to clear the selection.
  const Case cases[] = {
      {"an unplugged system camera", [] {}, false, true},
      {"a failed listing", [this] { backend.list_error = std::make_shared<VNError_InternalError>("gone"); }, false, true},
      {"an open still under way", [this] {
         backend.cameras.push_back(system_camera("/dev/video7", "Old Cam"));
         backend.answer = SyntheticCameraBackend::Answer::never;
       }, false, true},
      {"None chosen on purpose", [] {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    backend.cameras = {system_camera("/dev/video0", "USB Cam")};
    backend.answer = SyntheticCameraBackend::Answer::at_once;
    backend.list_error = nullptr;
    // Runs after the resets above, since it changes the same back end fields; in the opposite
    // order its changes would be lost.
    c.arrange();
    group().selected_camera = spec_of(cam("/dev/video7", "Old Cam"), 640, 480);
    {
      QtDialogPreferences dialog(nullptr);
      PreferencesPage_Camera* page = open(dialog);
      ASSERT_TRUE(page);
      if (c.choose_none) choose(page->get_form().comboBox_camera, "None");
      dialog.show_section(5);  // leaving the section applies the page
      // Rejecting comes after the page has already been applied, so it must not undo what was
      // saved on leaving the section.
      dialog.reject();
    }
    const nlohmann::json selected = stored_selected();
    if (c.kept) {
      EXPECT_EQ(selected.value("id", ""), "/dev/video7");
    } else {
      EXPECT_TRUE(selected.is_null());
    }
  }
}

// Answers arrive in the opposite order to the requests: opening 0 is for "USB Cam", opening 1 for
// "Desk Cam". Choosing "None" at the start opens nothing, hence exactly two held entries.
TEST_F(CameraPage, OnlyTheLatestOpeningIsAnswered) {
  backend.answer = SyntheticCameraBackend::Answer::when_finished;
  PreferencesPage_Camera page(nullptr);
  const auto& f = page.get_form();
  choose(f.comboBox_camera, "USB Cam");
  choose(f.comboBox_camera, "Desk Cam");
  ASSERT_EQ(backend.held.size(), 2u);
  EXPECT_FALSE(page.get_builder());  // opening
  // While an opening is pending the list is empty, so no resolutions of another camera can be
  // picked.
  EXPECT_EQ(f.comboBox_resolution->count(), 0);
  backend.release(1);
  ASSERT_TRUE(page.get_builder());
  EXPECT_EQ(page.get_builder()->build_spec()->camera.id, "/dev/video1");
  const std::shared_ptr<CameraConfigBuilder> latest = page.get_builder();
  choose(f.comboBox_resolution, "1280x720");
  backend.release(0);  // late, for the camera left
  EXPECT_EQ(page.get_builder(), latest);
  backend.release(1);  // twice: the edit stays
  EXPECT_EQ(f.comboBox_resolution->currentText().toStdString(), "1280x720");
  EXPECT_EQ(page.get_builder()->get_resolution(), (PixelSize{1280, 720}));
  EXPECT_EQ(backend.held[0].builder.use_count(), 1);  // the page kept none of it
}

// The completion outlives the page it was made for. Calling it then must neither reach into the
// destroyed page nor keep the builder.
TEST_F(CameraPage, AnAnswerAfterThePageIsGoneTouchesNothing) {
  backend.answer = SyntheticCameraBackend::Answer::when_finished;
  {
    PreferencesPage_Camera page(nullptr);
    choose(page.get_form().comboBox_camera, "USB Cam");
  }
  ASSERT_EQ(backend.held.size(), 1u);
  backend.release(0);
  EXPECT_EQ(backend.held[0].builder.use_count(), 1);
}

TEST_F(CameraPage, AFailedSaveIsShown) {
  PreferencesPage_Camera page(nullptr);
  choose(page.get_form().comboBox_camera, "USB Cam");
  expect_failed_preferences_save_shown([&page] { page.apply(); });
  // The failure does not reset the page: the choice is still there for another attempt.
  EXPECT_EQ(page.get_form().comboBox_camera->currentText().toStdString(), "USB Cam");
}

// The page over Qt Multimedia's own cameras: the synthetic camera plugin,
// scripted per case. Only the plugin's cameras are looked at.
class CameraPageOverQt : public CameraPage {
 protected:
  void SetUp() override {
    CameraPage::SetUp();
    // Placed between the plugin's 150 ms load delay and the 1000 ms the slow-camera test waits: a
    // delayed camera still opens in time, and one that never loads has been given up before the
    // results are checked.
    qt.open_timeout_ms = 300;
    previous = set_global_camera_backend(&qt);
  }
  void TearDown() override { set_global_camera_backend(previous); }

  // The prefix marks the plugin's device ids, so cameras attached to the machine that runs the
  // tests can be told apart.
  static std::string prefixed(const std::string& name) { return SyntheticQtCameras::kPrefix + name; }
  // The plugin's cameras of the camera box, by their item texts.
  static std::vector<std::string> synthetic_items(const PreferencesPage_Camera& page) {
    std::vector<std::string> out;
    const auto& entries = page.get_camera_entries();
    // Relies on entry i belonging to item i of the box. Entries may be null, so they are checked
    // before use, and rfind with position 0 tests whether the id starts with the prefix.
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i] && entries[i]->camera.id.rfind(SyntheticQtCameras::kPrefix, 0) == 0)
        out.push_back(page.get_form().comboBox_camera->itemText(static_cast<int>(i)).toStdString());
    return out;
  }

  // Declared before the Qt back end, so it is destroyed after it.
  SyntheticQtCameras cameras;
  CameraBackend_Qt qt;
  CameraBackend* previous = nullptr;
};

TEST_F(CameraPageOverQt, TheListedCamerasTheCurrentOneAndItsResolutions) {
  struct Case {
    const char* what;
    nlohmann::json devices;
    std::shared_ptr<CameraSpec> stored;
    const char* chosen;  // chosen by the test; null: the page's own choice stays
    std::vector<std::string> items;
    const char* current;
    std::vector<std::string> resolutions;
    const char* opened;  // the device the page opened last
  };
  nlohmann::json two_formats = SyntheticQtCameras::device("both", "Two formats", 640, 480, "yuyv", 30);
  two_formats["settings"].push_back(
      {{"width", 1280}, {"height", 720}, {"format", "jpeg"}, {"min-rate", 5}, {"max-rate", 15}});
  // In the second case the stored camera has the device id of "a" and the name "Left", but now "a"
  // is called "Right" and "b" is "Left". The page must open "b": a matching name outweighs a
  // matching device id.
  const Case cases[] = {
      {"resolutions in both pixel formats", nlohmann::json::array({two_formats}), nullptr, "Two formats",
       {"Two formats"}, "Two formats", {"640x480", "1280x720"}, "both"},
      {"device names swapped, descriptions kept: the stored camera follows its description",
       nlohmann::json::array({SyntheticQtCameras::device("a", "Right", 320, 240),
                              SyntheticQtCameras::device("b", "Left", 800, 600)}),
       spec_of(cam("", "Left"), 800, 600), nullptr, {"Right", "Left"}, "Left", {"800x600"}, "b"},
  };
  // Takes a copy because the stored spec is replaced below; the table itself is const.
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    cameras.script(c.devices);
    // Cleared before the page is constructed, since constructing it may already open the stored
    // camera.
    SyntheticQtCameras::clear_log();
    if (c.stored) {
      // The table gives just the name and size; the device id needs the plugin's prefix and is
      // filled in here.
      c.stored = spec_of(CameraId{CameraBackendType::qt_linux, prefixed("a"), c.stored->camera.name},
                         c.stored->width, c.stored->height);
    }
    group().selected_camera = c.stored;
    PreferencesPage_Camera page(nullptr);
    const auto& f = page.get_form();
    EXPECT_EQ(synthetic_items(page), c.items);
    if (c.chosen) choose(f.comboBox_camera, c.chosen);
    EXPECT_EQ(f.comboBox_camera->currentText().toStdString(), c.current);
    // Qt cameras load asynchronously, so the event loop has to run before a builder can arrive.
    ASSERT_TRUE(spin_until([&] { return page.get_builder() != nullptr; }, 5000));
    EXPECT_EQ(items(f.comboBox_resolution), c.resolutions);
    const QStringList loads = SyntheticQtCameras::log("load");
    ASSERT_FALSE(loads.isEmpty());
    EXPECT_EQ(loads.back().toStdString(), "load " + prefixed(c.opened));
  }
}

TEST_F(CameraPageOverQt, ACameraThatLoadsLateOrNeverKeepsTheStoredChoice) {
  struct Case {
    const char* load;
    bool builder;  // whether the page ends with an opened camera
    std::vector<std::string> resolutions;
  };
  const Case cases[] = {{"delayed", true, {"640x480"}}, {"never", false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    nlohmann::json device = SyntheticQtCameras::device("slow", "Slow camera", 640, 480, "yuyv", 30);
    device["load"] = c.load;
    device["load-delay-ms"] = 150;
    cameras.script(nlohmann::json::array({device}));
    const CameraId slow{CameraBackendType::qt_linux, prefixed("slow"), "Slow camera"};
    group().selected_camera = spec_of(slow, 640, 480, 30.0f);
    QtDialogPreferences dialog(nullptr);
    PreferencesPage_Camera* page = open(dialog);
    ASSERT_NE(page, nullptr);
    // Showing the page must not block until the camera has loaded; the stored camera is already
    // selected while its opening is pending.
    EXPECT_EQ(page->get_builder(), nullptr) << "answered before it loaded";
    EXPECT_EQ(page->get_form().comboBox_camera->currentText().toStdString(), "Slow camera");
    // Past the load delay and the back end's time limit.
    spin_until([&] { return page->get_builder() != nullptr; }, 1000);
    EXPECT_EQ(page->get_builder() != nullptr, c.builder);
    EXPECT_EQ(items(page->get_form().comboBox_resolution), c.resolutions);
    dialog.accept();
    // Holds for both cases: the delayed camera is saved from its builder, the other one keeps the
    // stored spec untouched, including its width of 640.
    ASSERT_TRUE(group().selected_camera);
    EXPECT_EQ(group().selected_camera->camera.id, slow.id);
    EXPECT_EQ(group().selected_camera->width, 640);
    const nlohmann::json stored = stored_selected();
    ASSERT_TRUE(stored.is_object()) << stored.dump();
    EXPECT_EQ(stored.value("id", ""), slow.id);
  }
}

}  // namespace preferences_page_camera_test
