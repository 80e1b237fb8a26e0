#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "desktop/editor/QAction_CalibrationScale.h"
#include "desktop/imagesettings/DialogImageSettings.h"
#include "desktop/imagesettings/SettingsPage_BackgroundImage.h"
#include "desktop/imagesettings/SettingsPage_BackgroundImage_Canvas.h"
#include "desktop/imagesettings/SettingsPage_Calibration.h"
#include "desktop/imagesettings/SettingsPage_SecondaryLabel.h"
#include "desktop/imagesettings/SettingsPage_Styling.h"
#include "desktop/support/ModalAnswerer.h"
#include "desktop/widgets/ScaleEntryWidget.h"
#include "ImageSettingsFixture.h"

namespace dialog_image_settings_test {

using DialogImageSettingsTest = ImageSettingsCore;

void press_ok(QWidget* d) { static_cast<DialogImageSettings*>(d)->button_box()->button(QDialogButtonBox::Ok)->click(); }
void press_cancel(QWidget* d) {
  static_cast<DialogImageSettings*>(d)->button_box()->button(QDialogButtonBox::Cancel)->click();
}

TEST_F(DialogImageSettingsTest, TheTabsFollowTheBackgroundKind) {
  struct Case {
    const char* what;
    std::function<void(DialogImageSettingsTest&)> background;
    QStringList tabs;
  };
  const Case cases[] = {
      {"none", [](auto&) {}, {"Styling", "Secondary Label"}},
      {"photo", [](auto& t) { t.with_photo(); }, {"Styling", "Image", "Calibration", "Secondary Label"}},
      {"live camera", [](auto& t) { t.with_camera(); }, {"Styling", "Image", "Secondary Label"}},
      {"canvas", [](auto& t) { t.with_canvas(); }, {"Styling", "Canvas", "Secondary Label"}},
  };
  for (const Case& c : cases) {
    core->set_background(nullptr);
    c.background(*this);
    DialogImageSettings dialog(nullptr, core);
    EXPECT_EQ(tab_titles(dialog.tabs()), c.tabs) << c.what;
    EXPECT_EQ(dialog.windowTitle(), "Image settings") << c.what;
    EXPECT_EQ(dialog.tabs()->currentIndex(), 0) << c.what;
    // Selecting a tab the image lacks changes nothing.
    dialog.show_calibration_tab();
    dialog.show_background_tab();
    const bool photo = c.tabs.contains("Calibration"), canvas = c.tabs.contains("Canvas");
    EXPECT_EQ(dialog.tabs()->currentIndex(), photo ? 2 : canvas ? 1 : 0) << c.what;
  }
}

TEST_F(DialogImageSettingsTest, OkIsOneEntryAndKeepsTheSecondaryLabelOverTheStylingCopy) {
  with_photo();
  const int before = steps();
  ModalAnswerer answerer;
  answerer.then([](QWidget* d) {
    auto* dialog = static_cast<DialogImageSettings*>(d);
    QTest::mouseClick(dialog->secondary_label_page()->model_scale_group(), Qt::LeftButton, {}, QPoint(12, 8));
    dialog->secondary_label_page()->set_mode(1);
    QLineEdit* factor = dialog->secondary_label_page()->factor_field();
    factor->selectAll();
    QTest::keyClicks(factor, "50");
    press_ok(d);
  });
  show_image_settings_dialog(nullptr, core);
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_TRUE(core->get_image_settings().enable_scaling);
  EXPECT_DOUBLE_EQ(core->get_image_settings().scaling_factor, 50.0);
  EXPECT_EQ(label()->dual_label_mode, Label_Dimension::DualLabelMode_Scale);
  // Nothing changed still makes the entry.
  answerer.then(press_ok);
  show_image_settings_dialog(nullptr, core);
  EXPECT_EQ(steps(), before + 2);
}

TEST_F(DialogImageSettingsTest, CancelLeavesTheImageAsItWasWithNothingToRedo) {
  for (const char* kind : {"photo", "canvas"}) {
    settle([this] { core->set_background(nullptr); });
    if (std::string(kind) == "photo")
      with_photo();
    else
      with_canvas();
    const nlohmann::json before = core->get_undo_state();
    const int steps_before = steps();
    for (bool escape : {false, true}) {
      ModalAnswerer answerer;
      answerer.then([escape](QWidget* d) {
        auto* dialog = static_cast<DialogImageSettings*>(d);
        if (dialog->image_page()) dialog->image_page()->saturation_slider()->setValue(20);
        if (dialog->calibration_page()) dialog->calibration_page()->calibrate_box()->click();
        if (dialog->canvas_page()) {
          dialog->canvas_page()->scheme_box()->setCurrentIndex(1);
          dialog->canvas_page()->grid_box()->click();
        }
        auto* styling = static_cast<SettingsPage_Styling*>(dialog->styling_page());
        styling->line_width_box()->setValue(9.0);
        if (escape)
          press_key(d, Qt::Key_Escape);
        else
          press_cancel(d);
      });
      show_image_settings_dialog(nullptr, core);
      EXPECT_EQ(answerer.answered(), 1);
      EXPECT_EQ(core->get_undo_state().dump(), before.dump()) << kind << escape;
      EXPECT_EQ(steps(), steps_before) << kind << escape;
      EXPECT_FALSE(core->get_undo_history().can_redo()) << kind << escape;
    }
  }
}

TEST_F(DialogImageSettingsTest, EscapeInTheStylingPageCancelsTheDialog) {
  ModalAnswerer answerer;
  bool page_visible_after = false;
  answerer.then([&](QWidget* d) {
    auto* dialog = static_cast<DialogImageSettings*>(d);
    auto* styling = static_cast<SettingsPage_Styling*>(dialog->styling_page());
    styling->line_width_box()->setFocus();
    QTest::keyClick(styling->line_width_box(), Qt::Key_Escape);
    page_visible_after = !styling->isHidden();
    if (dialog->isVisible()) press_cancel(d);
  });
  DialogImageSettings dialog(nullptr, core);
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_TRUE(page_visible_after);
}

TEST_F(DialogImageSettingsTest, TheCalibrationScaleActionOpensTheRightTabOrNothing) {
  struct Case {
    const char* what;
    std::function<void(DialogImageSettingsTest&)> background;
    const char* tab;  // null: no dialog opens
  };
  const Case cases[] = {
      {"photo", [](auto& t) { t.with_photo(); }, "Calibration"},
      {"canvas", [](auto& t) { t.with_canvas(); }, "Canvas"},
      {"live camera", [](auto& t) { t.with_camera(); }, nullptr},
      {"none", [](auto&) {}, nullptr},
  };
  for (const Case& c : cases) {
    core->set_background(nullptr);
    c.background(*this);
    QWidget toolbar;
    QAction_CalibrationScale action(&toolbar);
    action.set_editcore(core);
    ModalAnswerer answerer;
    QString tab;
    bool over_the_toolbar = false;
    answerer.then([&](QWidget* d) {
      auto* dialog = static_cast<DialogImageSettings*>(d);
      tab = dialog->tabs()->tabText(dialog->tabs()->currentIndex());
      over_the_toolbar = d->parentWidget() == &toolbar;
      press_cancel(d);
    });
    action.open_calibration_settings();
    EXPECT_EQ(answerer.answered(), c.tab ? 1 : 0) << c.what;
    if (c.tab) EXPECT_EQ(tab, c.tab) << c.what;
    if (c.tab) EXPECT_TRUE(over_the_toolbar) << c.what;
  }
}

TEST_F(DialogImageSettingsTest, FromTheCalibrationActionEachChangeIsAnEntryAndCancelKeepsTheCalibration) {
  auto photo = with_photo();
  QWidget toolbar;
  QAction_CalibrationScale action(&toolbar);
  action.set_editcore(core);
  const int before = steps();
  ModalAnswerer answerer;
  answerer.then([](QWidget* d) {
    static_cast<DialogImageSettings*>(d)->calibration_page()->calibrate_box()->click();
    press_cancel(d);
  });
  action.open_calibration_settings();
  EXPECT_TRUE(core->has_implicit_reference());
  EXPECT_TRUE(photo->has_implicit_dpi());
  EXPECT_EQ(steps(), before + 1);
}

// Cancel on the canvas page puts the colours back through an undo step of
// its own: a later undo of another change must not bring them back.
TEST_F(DialogImageSettingsTest, CanvasCancelFromTheCalibrationActionLeavesNoCancelledColoursInTheHistory) {
  auto canvas = with_canvas();
  QWidget toolbar;
  QAction_CalibrationScale action(&toolbar);
  action.set_editcore(core);
  ModalAnswerer answerer;
  answerer.then([](QWidget* d) {
    QComboBox* schemes = static_cast<DialogImageSettings*>(d)->canvas_page()->scheme_box();
    QTest::keyClick(schemes, Qt::Key_Down);  // White → Black
    press_cancel(d);
  });
  action.open_calibration_settings();
  ASSERT_EQ(answerer.answered(), 1);
  EXPECT_EQ(canvas->get_color_scheme().preset, CanvasPreset::white);
  settle([this] { measure->set_point(0, GPoint(30, 90)); });
  core->undo();
  EXPECT_EQ(canvas->get_color_scheme().preset, CanvasPreset::white);
  EXPECT_EQ(canvas->get_clear_color(), 0xFFFFFFFFu);
  // The undo made the elements anew from the snapshot.
  EXPECT_EQ(core->get_elements().front()->get_point(0), GPoint(10, 80));
}

TEST_F(DialogImageSettingsTest, AnInvalidScaleDisablesOkAndCancelStillWorks) {
  with_photo();
  core->add_implicit_reference();
  struct Case {
    const char* image;
    const char* real;
    bool ok;
  };
  const Case cases[] = {
      {"1", "0", false}, {"5 cm", "2", false}, {"", "2", false}, {"abc", "2", false}, {"1", "50", true},
      {"1 cm", "1 m", true},
  };
  DialogImageSettings dialog(nullptr, core);
  QPushButton* ok = dialog.button_box()->button(QDialogButtonBox::Ok);
  EXPECT_TRUE(ok->isEnabled());
  ScaleEntryWidget* entry = dialog.calibration_page()->scale_entry();
  for (const Case& c : cases) {
    entry->image_field()->selectAll();
    QTest::keyClicks(entry->image_field(), c.image);
    if (!*c.image) entry->image_field()->clear();
    entry->real_field()->selectAll();
    QTest::keyClicks(entry->real_field(), c.real);
    EXPECT_EQ(ok->isEnabled(), c.ok) << c.image << " : " << c.real;
    EXPECT_TRUE(dialog.button_box()->button(QDialogButtonBox::Cancel)->isEnabled());
  }
}

}  // namespace dialog_image_settings_test
