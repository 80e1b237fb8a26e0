// The two image commands on real elements and the installed preferences:
// units from settings with measured and typed-in values and either answer,
// and the camera calibration stored, kept or replaced as the user answers,
// with the preferences file as the witness.

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/editor/ImageCommands.h"
#include "desktop/support/ShellFixture.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/units/Dimension.h"
#include "library/prefs/ConfigFileRegistry.h"
#include "media/camera/CameraSpec.h"
#include "support/FsScratch.h"

namespace {

// Both commands run on a real EditCore holding GFlatRef bars, with the dialogs replaced by
// functions that record what was asked or told and return a preset answer. A test adds bars with
// reference(), calls use_dimformat_from_settings or store_camera_calibration, and then compares
// the recorded dialogs with the labels, the camera preferences and the file on disk. The bars go
// into whatever core is current, so new_image() has to come before reference() when a case needs
// an image of its own. The calibration tests build on the same fixture and add a configured camera
// as background.
const Unit kMm(BaseUnit::Meter, MetricPrefix::Milli);

class ImageCommands : public testing::Test, public ShellFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConfigFileRegistry::get_instance().load_all().ok());
    // The function captures the fixture, so answer is read at the moment of the question and a
    // test can change it between two commands. Only the title and the default are recorded; the
    // widget and the second text are ignored.
    dialogs.ask = [this](QWidget*, const std::string& title, const std::string&, bool default_no) {
      questions.emplace_back(title, default_no);
      return answer;
    };
    dialogs.inform = [this](const std::string& text) { notices.push_back(text); };
    dialogs.warn = [this](const std::string& text) { warnings.push_back(text); };
  }

  // A reference bar whose length is typed in (text master) or measured (value master).
  std::shared_ptr<GFlatRef> reference(bool typed, double mm) {
    auto element = std::make_shared<GFlatRef>();
    core->add_element(element);
    element->set_point(0, GPoint(10, 10));
    element->set_point(1, GPoint(200, 10));
    Dimension& length = *element->get_main_label()->get_dimension(0);
    if (typed) {
      DisplayedValue shown;
      shown.unit_class = UnitClass::Length;
      // The cast drops the decimals that std::to_string would print for a double: 250.0 is entered
      // as "250", not "250.000000". Lengths for typed bars must therefore be whole numbers. EXPECT
      // is used because ASSERT cannot appear in a function that returns a value.
      EXPECT_EQ(shown.set_decimal_text(std::to_string(static_cast<int>(mm)), kMm), 0);
      length.set_displayed_value(shown);
    } else {
      // The value is given in millimetres, as for the typed bar: both kinds made with 250 must
      // later read back as 250.
      DimensionValue value;
      value.unit_class = UnitClass::Length;
      value.undefined = false;
      value.value = mm;
      length.set_value(value);
    }
    return element;
  }

  // The reference is writable even though the element is const, which lets a test change a bar's
  // length through it. It is valid only as long as the element keeps its label.
  static Dimension& length_of(const GFlatRef& element) { return *element.get_main_label()->get_dimension(0); }

  // A fresh image for each case.
  void new_image() {
    // Bars and backgrounds added earlier stay with the old core, so a case has to add its own
    // again. core must be fetched anew here, or it would keep pointing at the previous image.
    context = std::make_unique<EditCoreContext>(EditCoreContext::Mode_DxfExport);
    core = context->get_editcore();
  }

  std::unique_ptr<EditCoreContext> context = std::make_unique<EditCoreContext>(EditCoreContext::Mode_DxfExport);
  // Initialized from context, so it has to be declared after it.
  std::shared_ptr<EditCore> core = context->get_editcore();
  ImageCommandDialogs dialogs;
  bool answer = false;
  std::vector<std::pair<std::string, bool>> questions;  // title, default No
  std::vector<std::string> notices, warnings;
};

TEST_F(ImageCommands, UnitsFromSettingsFormatsEveryLabelAndAsksOnceAboutTypedInValues) {
  DimensionFormat format;
  format.set_decimals(UnitClass::Length, 4);
  prefs->set_default_dimension_format(format);
  prefs->set_label_shows_unit(false);
  const std::string kAsked = "Use units from settings";

  struct Case {
    const char* name;
    std::vector<bool> typed;  // per reference
    bool answer;
    bool asked;
    std::vector<bool> master_after;
  };
  // The first row presets Yes although no question is expected, so a conversion there would not
  // depend on the answer. In the second, bar 0 is measured and bar 1 typed: after No, bar 0 still
  // has its value as master and bar 1 its text. In the third, two typed bars still lead to one
  // question, and Yes makes the value master everywhere.
  const Case cases[] = {
      {"only measured values: nothing asked", {false, false}, true, false, {true, true}},
      {"a typed value and No: its text stays", {false, true}, false, true, {true, false}},
      {"two typed values and Yes: asked once, both converted", {true, false, true}, true, true, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    new_image();
    std::vector<std::shared_ptr<GFlatRef>> elements;
    for (bool typed : c.typed) elements.push_back(reference(typed, 250));
    // Kept for two later checks: the text of a bar whose owner answered No, and the text of each
    // bar after the undo.
    std::vector<std::string> texts_before;
    for (const auto& e : elements) texts_before.push_back(length_of(*e).get_displayed_value().text);
    // Adding the bars already changed the image. Marking this state as saved makes the later
    // is_unmodified check speak about the command alone.
    core->get_undo_history().mark_saved();
    questions.clear();
    answer = c.answer;

    use_dimformat_from_settings(*core, dialogs);

    ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(questions[0].first, kAsked);
      EXPECT_FALSE(questions[0].second);  // a question without default
    }
    Dimension reformatted(UnitClass::Length, prefs->get_default_dimension_format(false));
    // A separate dimension in the preferred format supplies the expected text. One is enough for
    // all bars, because each is made with the length 250.
    reformatted.set_value(length_of(*elements[0]).value());
    for (size_t i = 0; i < elements.size(); ++i) {
      SCOPED_TRACE(i);
      const Dimension& length = length_of(*elements[i]);
      EXPECT_TRUE(length.format() == prefs->get_default_dimension_format(false));
      EXPECT_FALSE(elements[i]->get_main_label()->is_show_unit());
      EXPECT_EQ(length.value_is_master(), c.master_after[i]);
      EXPECT_NEAR(length.value().value, 250, 1e-9);
      if (length.value_is_master()) {
        EXPECT_EQ(length.get_displayed_value().text, reformatted.get_displayed_value().text);  // in the new format
      } else {
        EXPECT_EQ(length.get_displayed_value().text, texts_before[i]);  // as the user typed it
      }
    }
    EXPECT_FALSE(core->is_unmodified(false));
    // The whole command is one step: a single undo brings every label back
    // (as elements read from the step).
    core->undo();
    // The elements are fetched again because the old pointers need not be the ones in the restored
    // image. The equal count shows that the undo did not also take back the adding of the bars,
    // and the index lookup relies on an unchanged order.
    const std::vector<std::shared_ptr<GElement>> restored = core->get_elements();
    ASSERT_EQ(restored.size(), elements.size());
    for (size_t i = 0; i < restored.size(); ++i) {
      auto bar = std::dynamic_pointer_cast<GFlatRef>(restored[i]);
      ASSERT_TRUE(bar) << i;
      EXPECT_TRUE(bar->get_main_label()->is_show_unit()) << i;
      EXPECT_EQ(length_of(*bar).get_displayed_value().text, texts_before[i]) << i;
    }
  }
}

class CameraCalibration : public ImageCommands {
 protected:
  void SetUp() override {
    // The base setup loads the configuration and installs the recording dialogs; without this call
    // the commands would meet empty dialog functions.
    ImageCommands::SetUp();
    auto spec = std::make_shared<CameraSpec>();
    spec->camera.backend = CameraBackendType::qt_linux;
    spec->camera.id = "/dev/video0";
    spec->camera.name = "Camera";
    spec->width = 640;
    spec->height = 480;
    // From here on the spec is shared as const: the background uses it and the lookups of stored
    // calibrations take it as their key.
    camera = spec;
    auto background = std::make_shared<BkgImage_Camera>();
    ASSERT_TRUE(background->set_camera_spec(camera));
    core->set_background(background);
  }
  std::string stored_file() const {
    // A missing file and an empty one both give an empty string, so a test that must tell them
    // apart asks fs_exists itself.
    const Path file = sandbox.file("preferences.cfg");
    return fs_exists(file) ? decoded_file_text(file) : std::string();
  }
  // The stored element of the camera, or null.
  nlohmann::json stored_element() const {
    // The element is returned as a copy, so a value taken before a command can still be compared
    // after the stored one was replaced.
    auto found = prefs->camera_prefs().find_calibration(camera);
    return found && found->calibration_element ? *found->calibration_element : nlohmann::json();
  }
  std::shared_ptr<const CameraSpec> camera;
};

TEST_F(CameraCalibration, TheFirstIsConfirmedAndAnOverwriteHappensOnlyOnYesWithoutConfirmation) {
  std::shared_ptr<GFlatRef> bar = reference(false, 100);
  store_camera_calibration(nullptr, *core, dialogs);
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(notices, std::vector<std::string>{"Camera calibration has been stored."});
  ASSERT_FALSE(stored_element().is_null());
  const std::string first = stored_file();
  EXPECT_NE(first.find("/dev/video0"), std::string::npos);

  // The length goes from 100 to 300 so that a new calibration would differ from the stored one;
  // with equal lengths, keeping and replacing would look the same.
  length_of(*bar).set_value([] {
    DimensionValue v;
    v.unit_class = UnitClass::Length;
    v.undefined = false;
    v.value = 300;
    return v;
  }());
  const nlohmann::json before = stored_element();
  // Only the notices are cleared. The questions keep adding up, so the count is 1 after the
  // refusal and 2 after the accepted overwrite.
  notices.clear();
  answer = false;
  store_camera_calibration(nullptr, *core, dialogs);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].first, "Store camera calibration");
  EXPECT_TRUE(questions[0].second);  // No is the default
  // The refusal is checked twice, in memory and on disk, since either could change without the
  // other.
  EXPECT_EQ(stored_element(), before);
  EXPECT_EQ(stored_file(), first);
  EXPECT_TRUE(notices.empty());

  answer = true;
  store_camera_calibration(nullptr, *core, dialogs);
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_NE(stored_element(), before);
  EXPECT_EQ(prefs->camera_prefs().calibrations.size(), 1u);  // replaced, not added
  EXPECT_NE(stored_file(), first);
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(warnings.empty());
}

TEST_F(CameraCalibration, NothingIsStoredOrAskedWithoutExactlyOneReferenceOnALiveCamera) {
  struct Case {
    const char* name;
    int references;
    bool photo;
  };
  const Case cases[] = {
      {"two references", 2, false},
      {"no reference", 0, false},
      {"a photo with one reference", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    new_image();
    // The camera set in SetUp went with the image that new_image() replaced, so each case gets a
    // new background with the same spec.
    auto live = std::make_shared<BkgImage_Camera>();
    ASSERT_TRUE(live->set_camera_spec(camera));
    core->set_background(live);
    for (int i = 0; i < c.references; ++i) reference(false, 100);
    // The photo replaces the camera after the bar was added, so exactly one reference remains and
    // the background alone is the reason to store nothing.
    if (c.photo) core->set_background(std::make_shared<GLBackgroundImage_Native>());
    store_camera_calibration(nullptr, *core, dialogs);
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(prefs->camera_prefs().find_calibration(camera));
    // The file must not even be created, which also rules out a save with unchanged content. No
    // case stores anything, so the cases can share one set of preferences.
    EXPECT_FALSE(fs_exists(sandbox.file("preferences.cfg")));
  }
}

TEST_F(CameraCalibration, APreferencesFileThatCannotBeWrittenIsReportedNotConfirmed) {
  // One bar on the live camera meets the conditions for storing, so the command gets as far as
  // writing the file.
  reference(false, 100);
  // A file where the settings directory should be: not even root writes below it.
  const std::string directory = sandbox.settings_directory().to_string();
  // The directory has to go first, because a file cannot be created at a path that a directory
  // occupies.
  std::filesystem::remove_all(directory);
  fs_write_text(sandbox.settings_directory(), "in the way");
  store_camera_calibration(nullptr, *core, dialogs);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(notices.empty());
  std::filesystem::remove(directory);
}

}  // namespace
