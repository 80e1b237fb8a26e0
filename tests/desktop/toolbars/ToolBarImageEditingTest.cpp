// The image editing tool bar on real opened images without GL: the line
// width and font size typed in as merged undo steps, values shown after an
// activation or an undo without editing the image, the three display
// toggles per background, references and logo settings, and the zoom
// control following the view's fit, wheel zooms and resizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "desktop/editor/ImageEditingContext.h"
#include "desktop/mainwindow/EditorController.h"
#include "desktop/support/ShellFixture.h"
#include "desktop/toolbars/ToolBarImageEditing.h"
#include "desktop/widgets/ZoomWidget.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreContext.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/graphics/backgrounds/BkgImage_Camera.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Native.h"
#include "editcore/style/CompanyLogoSettings.h"
#include "library/prefs/CorePrefs_Company.h"

namespace ToolBarImageEditingTest {

// Fixture shared by the tests below. One bar lives for a whole test while open() can be called
// again, as the case loops do, so each case hands the same bar a new image and also covers
// switching between images.
class ImageBar : public testing::Test, public ShellFixture {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }

  // A freshly opened photo, its view sized and fitted when sized is set.
  void open(bool sized = true) {
    // A repeated call replaces the image, context and core of the previous case, so a reference or
    // pointer taken before it must not be used afterwards.
    image = make_context("bar-image");
    context = image->get_editing_context();
    core = context->get_editcore();
    // The view gets its size before the fit, because the fit scale depends on it. With sized false
    // neither happens, and the bar is given a view that has no fit yet.
    if (sized) {
      context->resize(800, 600, 96);
      context->fit_image_to_view(EditCoreContext::Fit_Fit, false);
    }
    // Marks the fresh photo as saved, so a later at_saved_state() that is false can be put down to
    // an edit made by the test.
    core->get_undo_history().mark_saved();
    bar.set_context(context);
  }
  // Steps that can be undone (an empty history has the index -1).
  int32_t steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  // Sends real key events to the line edit inside the spin box, so the box's own parsing runs on
  // each key. Selecting everything first makes the first key replace the old text. Enter is never
  // pressed, so the value has to be taken over while typing.
  static void type_into(QDoubleSpinBox* box, const QString& text) {
    QLineEdit* edit = box->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Sets the hidden flag on the element itself, not through the bar. Callers read steps() only
  // after this, so whatever adding an element records is not counted as the bar's work.
  std::shared_ptr<GFlatRef> add_reference(bool hidden) {
    auto element = std::make_shared<GFlatRef>();
    core->add_element(element);
    element->set_point(0, GPoint(1, 1));
    element->set_point(1, GPoint(30, 1));
    element->set_hidden(hidden);
    return element;
  }

  // Declared before the shared pointers, so it is destroyed after them: the fixture has already
  // dropped its own references to the image when the bar goes.
  ToolBarImageEditing bar{nullptr, nullptr};
  std::shared_ptr<ImageEditingContext> image;
  std::shared_ptr<EditCoreContext> context;
  std::shared_ptr<EditCore> core;
};

TEST_F(ImageBar, TypedLineWidthsAndFontSizesAreMergedSteps) {
  struct Case {
    const char* name;
    bool font;  // the font-size box, else the line width
    std::vector<const char*> typed;  // typed in turn, each replacing the text
    // The values 2.5, 7, 30 and 12.5 are exact in binary floating point, which is why the stored
    // float can be compared with plain equality.
    float stored;
  };
  const Case cases[] = {
      {"2.5 into the line width", false, {"2.5"}, 2.5f},
      {"a second line width merges", false, {"2.5", "7"}, 7.0f},
      {"a font size", true, {"30"}, 30.0f},
      {"font sizes merge", true, {"30", "12.5"}, 12.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    QDoubleSpinBox* box = c.font ? bar.font_size_box() : bar.line_width_box();
    for (const char* text : c.typed) type_into(box, text);
    const ImageSettings& settings = core->get_image_settings();
    EXPECT_EQ(c.font ? settings.font_base_size : settings.line_base_width, c.stored);
    // Typing "30" and then "12.5" passes through several intermediate texts, yet a single step
    // must be left. Without merging, each accepted key could leave its own step.
    EXPECT_EQ(steps(), 1);
    EXPECT_FALSE(core->get_undo_history().at_saved_state());
    core->undo();
    EXPECT_NE(c.font ? core->get_image_settings().font_base_size : core->get_image_settings().line_base_width,
              c.stored);
  }
}

TEST_F(ImageBar, ShowingStoredValuesNeverEditsTheImage) {
  // The boxes clamp and round what they show: 0.25 appears as 0.5, 150 as 100, 2.345 as 2.35, and
  // 10.125, an exact tie, as 10.13. The stored values must stay as they were.
  struct Case {
    const char* name;
    float width, font;  // stored before the window is activated
    double shown_width, shown_font;
  };
  const Case cases[] = {
      {"a line width below the box's range", 0.25f, 24.0f, 0.5, 24.0},
      {"a font size above the box's range", 4.0f, 150.0f, 4.0, 100.0},
      {"more decimals than the boxes show", 2.345f, 10.125f, 2.35, 10.13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    // Detaches the bar while the settings are changed directly, so that attaching it again below
    // is the moment it first meets these values.
    bar.set_context(nullptr);
    ImageSettings settings = core->get_image_settings();
    settings.line_base_width = c.width;
    settings.font_base_size = c.font;
    settings.apply_to_prototypes(*core);
    // Comes after the settings are applied, so the saved state includes them and only an edit
    // caused by showing them could make the final check fail.
    core->get_undo_history().mark_saved();
    const int32_t before = steps();

    bar.set_context(context);  // the window becomes active
    bar.show_style_values();
    EXPECT_DOUBLE_EQ(bar.line_width_box()->value(), c.shown_width);
    EXPECT_DOUBLE_EQ(bar.font_size_box()->value(), c.shown_font);
    // Exact comparison with the stored number: if the box wrote its own value back, the first case
    // would hold 0.5 here instead of 0.25.
    EXPECT_EQ(core->get_image_settings().line_base_width, c.width);
    EXPECT_EQ(core->get_image_settings().font_base_size, c.font);
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(core->get_undo_history().at_saved_state());
  }
}

TEST_F(ImageBar, UndoAndRedoShowTheValuesAndKeepTheRedoStep) {
  open();
  // A stored width with more decimals than the box shows: showing it after
  // the undo rounds it, which must not count as an edit.
  ImageSettings settings = core->get_image_settings();
  settings.line_base_width = 2.345f;
  settings.apply_to_prototypes(*core);
  // Brings the box to 2.35 before typing, so the typed 7 is a change from the shown stored value.
  bar.show_style_values();
  core->get_undo_history().mark_saved();
  const int32_t before = steps();
  type_into(bar.line_width_box(), "7");
  ASSERT_EQ(steps(), before + 1);
  core->undo();
  bar.show_style_values();
  EXPECT_DOUBLE_EQ(bar.line_width_box()->value(), 2.35);
  EXPECT_EQ(core->get_image_settings().line_base_width, 2.345f);
  // Recording a new step after an undo discards the redo branch, so a rounded 2.35 written back as
  // an edit would show up here as well as in the stored width.
  EXPECT_TRUE(core->get_undo_history().can_redo());
  EXPECT_TRUE(core->get_undo_history().at_saved_state());
  core->redo();
  bar.show_style_values();
  EXPECT_DOUBLE_EQ(bar.line_width_box()->value(), 7.0);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_FALSE(core->get_undo_history().can_redo());
}

TEST_F(ImageBar, TheImageToggleFollowsThePhotoAndLeavesOtherBackgroundsAlone) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<GLBackgroundImage>()> background;  // null: the opened photo
    bool enabled;
  };
  const Case cases[] = {
      {"a photo", nullptr, true},
      {"a blank canvas", [] { return std::make_shared<GLBackgroundImage_Canvas>(); }, false},
      {"a live camera", [] { return std::make_shared<BkgImage_Camera>(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    if (c.background) core->set_background(c.background());
    // setChecked() changes the check without triggering the action. For the photo
    // setButtonStates() must clear it again, as a checked toggle means hidden; for the other
    // backgrounds it must stay.
    bar.image_toggle()->setChecked(true);  // left from another image
    bar.setButtonStates();
    EXPECT_EQ(bar.image_toggle()->isEnabled(), c.enabled);
    auto* photo = dynamic_cast<GLBackgroundImage_Native*>(core->get_background().get());
    if (!c.enabled) {
      EXPECT_TRUE(bar.image_toggle()->isChecked());  // check left as it was
      const int32_t before = steps();
      bar.image_toggle()->trigger();
      EXPECT_EQ(steps(), before);
      continue;
    }
    ASSERT_TRUE(photo);
    EXPECT_FALSE(bar.image_toggle()->isChecked());  // shown
    bar.image_toggle()->trigger();
    EXPECT_EQ(photo->get_drawing_mode(), BkgDrawingMode::hide);
    // The absolute count works because a newly opened photo starts with no undo steps.
    EXPECT_EQ(steps(), 1);
    bar.image_toggle()->trigger();
    EXPECT_EQ(photo->get_drawing_mode(), BkgDrawingMode::normal);
  }
}

TEST_F(ImageBar, TheReferencesToggleFollowsTheReferences) {
  struct Case {
    const char* name;
    std::vector<bool> hidden;  // one reference each
    // Checked means that all references are hidden. A mixed set therefore reads as unchecked, and
    // an empty one must too, although "all hidden" would hold trivially for it.
    bool enabled, checked;
  };
  const Case cases[] = {
      {"no references", {}, false, false},
      {"one shown and one hidden", {false, true}, true, false},
      {"all hidden", {true, true}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    std::vector<std::shared_ptr<GFlatRef>> references;
    for (bool hidden : c.hidden) references.push_back(add_reference(hidden));
    core->get_undo_history().mark_saved();
    const int32_t before = steps();
    bar.setButtonStates();
    EXPECT_EQ(bar.references_toggle()->isEnabled(), c.enabled);
    EXPECT_EQ(bar.references_toggle()->isChecked(), c.checked);
    if (!c.enabled) continue;
    bar.references_toggle()->trigger();  // the check flips: hide or show them all
    // With one shown and one hidden, checked goes from false to true and both end up hidden; with
    // both hidden it goes from true to false and both are shown. Either way the whole set takes
    // one undo step.
    for (const auto& r : references) EXPECT_EQ(r->is_hidden(), !c.checked);
    EXPECT_EQ(steps(), before + 1);
  }
}

TEST_F(ImageBar, TheLogoToggleNeedsALogoInTheCompanySettings) {
  struct Case {
    const char* name;
    bool enabled;
    const char* file;
    // The image's own show flag. The check follows it even while the toggle is disabled, as in the
    // first case, where the settings switch the logo off but the check stays on.
    bool shown;
    bool toggle_enabled;
  };
  const Case cases[] = {
      {"logo off in the settings", false, "logo.png", true, false},
      {"no logo file", true, "", false, false},
      {"a logo, shown", true, "logo.png", true, true},
      {"a logo, not shown", true, "logo.png", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompanyLogoSettings logo;
    logo.enabled = c.enabled;
    logo.filename = Path(c.file);
    // Stored before open() so that the bar meets the image with these company settings already in
    // place.
    prefs->company_prefs().set_logo(logo);
    open();
    core->set_show_company_logo(c.shown);
    const int32_t before = steps();
    bar.setButtonStates();
    EXPECT_EQ(bar.company_logo_toggle()->isEnabled(), c.toggle_enabled);
    EXPECT_EQ(bar.company_logo_toggle()->isChecked(), c.shown);
    if (!c.toggle_enabled) continue;
    bar.company_logo_toggle()->trigger();
    EXPECT_EQ(core->get_show_company_logo(), !c.shown);
    EXPECT_EQ(steps(), before);  // no undo step
  }
}

TEST_F(ImageBar, WithoutAnImageEverythingIsOffAndDoesNothing) {
  open();
  // The fixture keeps its own context and core, so the checks below can still look at the image
  // the bar has let go of.
  bar.set_context(nullptr);
  const int32_t before = steps();
  for (QAction* a : {bar.image_toggle(), bar.references_toggle(), bar.company_logo_toggle()}) {
    EXPECT_FALSE(a->isEnabled());
    a->trigger();
  }
  EXPECT_FALSE(bar.zoom()->isEnabled());
  EXPECT_FALSE(bar.line_width_box()->parentWidget()->isEnabled());
  // Disabling a widget blocks user input but not setValue(), so the change signal still fires and
  // its handler has to cope with having no image.
  bar.line_width_box()->setValue(9);  // no image to change
  bar.zoom()->set_zoom_level(true, 2.0);
  EXPECT_EQ(steps(), before);
  // The view must still be at the fit made in open(); a zoom level of 2.0 reaching it would have
  // doubled the scale.
  EXPECT_DOUBLE_EQ(core->get_view_scale(), context->get_fit_transform().scale_factor());
}

TEST_F(ImageBar, TheZoomControlFollowsTheViewAndZoomsIt) {
  open();
  ZoomWidget* zoom = bar.zoom();
  // Zoom levels in the control are relative to the fitted scale: level 1.0 is the fit, and the
  // view scale divided by this base gives the level.
  const double base = context->get_fit_transform().scale_factor();
  ASSERT_GT(base, 0.0);
  EXPECT_TRUE(zoom->isEnabled());
  EXPECT_DOUBLE_EQ(zoom->get_zoom_level(), 1.0);
  EXPECT_DOUBLE_EQ(zoom->fit_zoom, 1.0);
  // A 4:3 photo in a 4:3 view: fit and fill agree.
  EXPECT_NEAR(zoom->fill_zoom, 1.0, 1e-9);
  EXPECT_NEAR(zoom->max_zoom, core->get_scale_limits().second / base, 1e-9);

  struct Case {
    const char* name;
    std::function<void()> act;
    // A factor of 0.0 is a marker for "back to the base scale", not a multiplier.
    double factor;  // of the view scale
  };
  const Case cases[] = {
      {"a wheel notch: the control follows without zooming again", [&] { core->zoom_in_at(0, 0); },
       static_cast<double>(1.1f)},
      {"a click on plus zooms the view", [&] { QTest::mouseClick(zoom->findChild<QToolButton*>("toolButton_plus"), Qt::LeftButton); },
       ZoomWidget::kClickFactor},
      {"Fit goes back to the fitted view", [&] { zoom->findChild<QToolButton*>("toolButton")->menu()->actions().at(1)->trigger(); },
       0.0},
  };
  // The cases share one view and run in order, each starting from the scale the last one left. Fit
  // must stay behind the two zooms, or it would have nothing to undo.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double before = core->get_view_scale();
    c.act();
    const double expected = c.factor == 0.0 ? base : before * c.factor;
    EXPECT_NEAR(core->get_view_scale(), expected, 1e-6 * expected);
    // Checked after each action, whether it began in the view or in the control, so both
    // directions of the link are covered.
    EXPECT_NEAR(zoom->get_zoom_level(), core->get_view_scale() / base, 1e-9);
  }

  // A narrower window: fill needs twice the fit's scale.
  context->resize(400, 600, 96);
  EXPECT_NEAR(zoom->fit_zoom, 1.0, 1e-9);
  // For a photo 4u wide and 3u high, the width allows a scale of 400/4u = 100/u and the height
  // 600/3u = 200/u. Fit takes the smaller and fill the larger, hence the ratio 2.
  EXPECT_NEAR(zoom->fill_zoom, 2.0, 1e-6);
}

TEST_F(ImageBar, AViewWithoutASizeLeavesTheZoomControlWaiting) {
  open(false);
  EXPECT_FALSE(bar.zoom()->isEnabled());
  EXPECT_DOUBLE_EQ(bar.zoom()->get_zoom_level(), 1.0);
  // The limits are ratios to the fit scale, so a view without a usable fit must not let a division
  // produce infinity or NaN.
  EXPECT_TRUE(std::isfinite(bar.zoom()->min_zoom) && std::isfinite(bar.zoom()->max_zoom));
  context->resize(800, 600, 96);
  context->fit_image_to_view(EditCoreContext::Fit_Fit, false);
  bar.setButtonStates();
  EXPECT_TRUE(bar.zoom()->isEnabled());
}

TEST_F(ImageBar, ReleasingTheBarEndsItsViewListeners) {
  open();
  auto other = std::make_unique<ToolBarImageEditing>(nullptr, nullptr);
  other->set_context(context);
  other.reset();
  core->zoom_in_at(0, 0);  // a freed bar would be called here
  context->resize(700, 500, 96);
  // The fixture's bar watches the same context, so this also shows that destroying the second bar
  // did not cut off the first one's updates.
  EXPECT_NEAR(bar.zoom()->get_zoom_level(), core->get_view_scale() / context->get_fit_transform().scale_factor(), 1e-9);
}

TEST_F(ImageBar, EveryPictureOfTheBarLoads) {
  // Declared before the bar that holds its address, so it is destroyed after it.
  EditorController controller(nullptr);
  ToolBarImageEditing full(&controller, nullptr);
  int pictures = 0;
  for (QAction* a : full.actions()) {
    // Separators and embedded widgets are skipped because their widget is no QToolButton. An
    // action without any widget is not skipped and must have a picture too.
    if (full.widgetForAction(a) && !full.widgetForAction(a)->inherits("QToolButton")) continue;  // the boxes, the zoom
    SCOPED_TRACE(a->text().toStdString() + a->toolTip().toStdString());
    // Both states are tried because the toggles are checkable and may use a different picture when
    // on.
    for (QIcon::State state : {QIcon::Off, QIcon::On}) {
      ASSERT_FALSE(a->icon().isNull());
      EXPECT_FALSE(a->icon().pixmap(24, QIcon::Normal, state).isNull());
    }
    ++pictures;
  }
  // Guards the loop itself: if the filter skipped too much, the icon checks would pass without
  // having looked at anything.
  EXPECT_EQ(pictures, 9);  // six image actions and three toggles
}

}  // namespace ToolBarImageEditingTest
