// The calibration button's state for each kind of image, and the
// preconditions of the camera calibration command.

#include <gtest/gtest.h>

#include "desktop/editor/ImageCommands.h"
#include "desktop/editor/QAction_CalibrationScale.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"

namespace {

// Checks what the calibration action shows for different backgrounds, and that two image commands
// stay silent when there is nothing for them to do. The first test runs a table in which each row
// builds a background for a new core and compares the action's state with it. The other tests
// replace the dialogs with counters, call the command directly and expect the counters to stay at
// zero.
TEST(CalibrationActionTest, IconEnabledStateAndTooltipFollowTheImage) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<GLBackgroundImage>(EditCore&)> background;  // null: no editor
    bool enabled;
    bool calibrated;
    std::string tooltip_start;
  };
  const Case cases[] = {
      {"no editor", nullptr, false, false, "Calibrate with scale"},
      {"no background", [](EditCore&) { return std::shared_ptr<GLBackgroundImage>(); }, false, false,
       "Cannot be calibrated"},
      {"live camera", [](EditCore&) { return std::make_shared<BkgImage_Camera>(); }, false, false,
       "Cannot be calibrated"},
      {"photo without implicit reference", [](EditCore&) { return std::make_shared<GLBackgroundImage_Native>(); },
       true, false, "Not calibrated"},
      {"canvas without unit", [](EditCore&) { return std::make_shared<GLBackgroundImage_Canvas>(); }, true, false,
       "Not calibrated"},
      {"canvas with unit",
       [](EditCore& core) {
         auto canvas = std::make_shared<GLBackgroundImage_Canvas>();
         // Setting the unit takes the core, which is why the table's factories receive one.
         canvas->set_unit_distance(&core, "2 m");
         return canvas;
       },
       true, true, "One unit: 2"},
  };
  for (const Case& c : cases) {
    // Declared before the action so that it is destroyed after it. In the opposite order the
    // parent would delete a child that lives on the stack.
    QObject toolbar;
    QAction_CalibrationScale action(&toolbar);
    EditCoreContext context(EditCoreContext::Mode_DxfExport);
    if (c.background) {
      // The background is in place before the action gets the core, so the state is read from the
      // finished setup and not from a later change.
      context.get_editcore()->set_background(c.background(*context.get_editcore()));
      action.set_editcore(context.get_editcore());
    }
    EXPECT_EQ(action.isEnabled(), c.enabled) << c.name;
    EXPECT_EQ(action.shows_calibrated_icon(), c.calibrated) << c.name;
    // rfind from position 0 returns 0 only if the text starts with the expected words, so the rest
    // of the tooltip is free to vary.
    EXPECT_EQ(action.toolTip().toStdString().rfind(c.tooltip_start, 0), 0u) << c.name << ": " << action.toolTip().toStdString();
    EXPECT_FALSE(action.icon().isNull()) << c.name;
  }
}

TEST(CalibrationActionTest, ACameraCalibrationNeedsALiveCameraAndExactlyOneReference) {
  EditCoreContext context(EditCoreContext::Mode_DxfExport);
  context.get_editcore()->set_background(std::make_shared<GLBackgroundImage_Native>());
  int asked = 0, told = 0;
  ImageCommandDialogs dialogs;
  // The comma expression counts the question and then answers yes, so a command that asked would
  // also carry on.
  dialogs.ask = [&](QWidget*, const std::string&, const std::string&, bool) { return ++asked, true; };
  dialogs.inform = [&](const std::string&) { ++told; };
  dialogs.warn = [&](const std::string&) { ++told; };
  store_camera_calibration(nullptr, *context.get_editcore(), dialogs);
  // The first call had a photo and no camera; this one has a camera but no reference. Each lacks a
  // different precondition.
  context.get_editcore()->set_background(std::make_shared<BkgImage_Camera>());
  store_camera_calibration(nullptr, *context.get_editcore(), dialogs);  // no reference
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(told, 0);
}

TEST(CalibrationActionTest, UnitsFromSettingsOnAnImageWithoutLabelsAsksNothingAndRecordsNoChange) {
  EditCoreContext context(EditCoreContext::Mode_DxfExport);
  context.get_editcore()->set_background(std::make_shared<GLBackgroundImage_Canvas>());
  int asked = 0;
  ImageCommandDialogs dialogs;
  dialogs.ask = [&](QWidget*, const std::string&, const std::string&, bool) { return ++asked, true; };
  // Remembered instead of assumed, because setting the background may itself already count as a
  // change.
  const bool unmodified = context.get_editcore()->is_unmodified(false);
  use_dimformat_from_settings(*context.get_editcore(), dialogs);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(context.get_editcore()->is_unmodified(false), unmodified);
}

}  // namespace
