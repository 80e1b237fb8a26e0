// What the canvas sets up for its image when it is made: the preferred
// length format and unit display on the image's element prototypes, the
// editor view's magnifier and drawing settings, and a live camera started
// (its error shown when it cannot start). No GL context is needed for any
// of it.

#include <gtest/gtest.h>

#include "desktop/editor/EditorWidget.h"
#include "desktop/editor/ImageEditingContext.h"
#include "desktop/support/ShellFixture.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/SyntheticCamera.h"
#include "editcore/units/Dimension.h"
#include "media/camera/VNError_UnknownCameraBackend.h"

namespace {

// Constructing an EditorWidget is the action these tests check. Each one puts the preferences or
// the background in place, makes an ImageEditingContext with make_context and then creates the
// canvas on it. The results are read from objects the canvas shares with the context (the
// EditCore's prototypes, the graphics, the background) and from the fixture's error list. What the
// constructor depends on therefore has to be set before the canvas is made.
class CanvasSetup : public testing::Test, public ShellFixture {};

// An unknown name gives null instead of a dereference of a missing prototype, so the caller's
// ASSERT_TRUE can report it under the tool's trace.
std::shared_ptr<Label_Dimension> length_label(const ElementPrototypes& prototypes, const std::string& name) {
  const std::shared_ptr<GElement> prototype = prototypes.get(name);
  return prototype ? prototype->get_label_dimension(0) : nullptr;
}

// The two rows differ in both settings, so a value left over from the first row cannot satisfy the
// second.
TEST_F(CanvasSetup, ThePrototypesTakeThePreferredLengthFormatAndUnitDisplay) {
  const struct {
    const char* name;
    bool show_unit;
    uint8_t decimals;
  } rows[] = {
      {"units shown, three decimals", true, 3},
      {"units hidden, no decimals", false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    DimensionFormat format;
    format.set_decimals(UnitClass::Length, r.decimals);
    prefs->set_default_dimension_format(format);
    prefs->set_label_shows_unit(r.show_unit);
    std::shared_ptr<ImageEditingContext> context = make_context(r.name);
    const std::shared_ptr<EditCore>& core = context->get_editing_context()->get_editcore();
    EditorWidget canvas(nullptr, context);
    const ElementPrototypes& prototypes = core->get_element_prototypes();
    // Read back from the preferences, so the equality below compares the whole format they hand
    // out and not just the Length decimals.
    const DimensionFormat expected = prefs->get_default_dimension_format(false);
    for (const char* tool : {"measure", "measure_line", "flatref"}) {
      SCOPED_TRACE(tool);
      std::shared_ptr<Label_Dimension> label = length_label(prototypes, tool);
      ASSERT_TRUE(label);
      ASSERT_TRUE(label->get_dimension(0));
      EXPECT_EQ(label->get_dimension(0)->format().get_decimals(UnitClass::Length), r.decimals);
      EXPECT_TRUE(label->get_dimension(0)->format() == expected);
      EXPECT_EQ(label->is_show_unit(), r.show_unit);
    }
    EXPECT_TRUE(prototypes.scale_bar_format == expected);
  }
}

TEST_F(CanvasSetup, TheEditorViewsMagnifiersAndDrawingFlags) {
  std::shared_ptr<ImageEditingContext> context = make_context("view");
  const auto& graphics = context->get_editing_context()->get_graphics();
  EditorWidget canvas(nullptr, context);
  EXPECT_DOUBLE_EQ(graphics->get_magnifier_size_factor(), 0.2);
  EXPECT_DOUBLE_EQ(graphics->get_magnifier_margin_factor(), 0.1);
  EXPECT_EQ(graphics->get_draw_flags(), 8u);
  // The corner places follow the factors: 0.2 of the smaller side, 0.1 of that apart.
  graphics->set_view_size(500, 400, 0, 0);
  // The smaller side of 500 x 400 is 400, so the width is 400 * 0.2 = 80 and the gap is 80 * 0.1 =
  // 8.
  EXPECT_DOUBLE_EQ(graphics->get_placement(0).width, 80);
  EXPECT_DOUBLE_EQ(graphics->get_placement(0).x, 8);
}

TEST_F(CanvasSetup, ALiveCameraStartsWithTheCanvasOrShowsWhyNot) {
  // Declared before the loop so that it outlives the backgrounds and canvases of both rows.
  SyntheticCamera camera;
  const struct {
    const char* name;
    bool configured;  // the camera has its settings
    bool streaming;
  } rows[] = {
      {"a camera with its settings streams", true, true},
      {"a camera without settings reports its error", false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The list belongs to the fixture; without clearing it, errors from an earlier row would count
    // in the size check below.
    errors.clear();
    std::shared_ptr<ImageEditingContext> context = make_context(r.name);
    const std::shared_ptr<EditCore>& core = context->get_editing_context()->get_editcore();
    auto background = std::make_shared<BkgImage_Camera>();
    if (r.configured) ASSERT_TRUE(background->set_camera_spec(SyntheticCamera::spec(16, 12)));
    // The background must be in the core before the canvas exists, because no later call in this
    // test starts the camera.
    core->set_background(background);
    {
      // The inner block destroys the canvas before stop_camera, while the context and the
      // background are still alive.
      EditorWidget canvas(nullptr, context);
      EXPECT_EQ(background->is_streaming(), r.streaming);
      if (r.streaming) {
        EXPECT_TRUE(errors.empty());
      } else {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(std::dynamic_pointer_cast<const VNError_UnknownCameraBackend>(errors[0]));
      }
    }
    background->stop_camera();
  }
}

}  // namespace
