#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "ImageSettingsFixture.h"
#include "desktop/imagesettings/SettingsPage_BackgroundImage.h"
#include "desktop/imagesettings/SettingsPage_BackgroundImage_Canvas.h"
#include "desktop/imagesettings/SettingsPage_Calibration.h"
#include "desktop/imagesettings/SettingsPage_SecondaryLabel.h"
#include "desktop/imagesettings/SettingsPage_Styling.h"
#include "desktop/widgets/ColorSelectionPopup.h"
#include "desktop/widgets/ColorStyleWidget.h"
#include "desktop/widgets/ScaleEntryWidget.h"
#include "editcore/elements/implicitref/GImplicitRef.h"

namespace settings_pages_test {

using SettingsPages = ImageSettingsCore;

TEST_F(SettingsPages, StylingShowsRoundedSizesAndWritesThemOnApply) {
  struct Case {
    float line, font;            // the image's base sizes
    double line_shown, font_shown;
  };
  const Case cases[] = {{0.05f, 12.34f, 0.1, 12.3}, {250.0f, 0.5f, 250.0, 1.0}, {4.0f, 24.0f, 4.0, 24.0}};
  for (const Case& c : cases) {
    core->get_image_settings().line_base_width = c.line;
    core->get_image_settings().font_base_size = c.font;
    auto* page = new SettingsPage_Styling(nullptr, core);
    EXPECT_DOUBLE_EQ(page->line_width_box()->value(), c.line_shown) << c.line;
    EXPECT_DOUBLE_EQ(page->font_size_box()->value(), c.font_shown) << c.font;
    page->revert();
    EXPECT_FLOAT_EQ(core->get_image_settings().line_base_width, c.line);
    page->apply();
    EXPECT_FLOAT_EQ(core->get_image_settings().line_base_width, static_cast<float>(c.line_shown));
    EXPECT_FLOAT_EQ(core->get_image_settings().font_base_size, static_cast<float>(c.font_shown));
    EXPECT_NEAR(measure->get_line_width(), c.line_shown, 1e-5);
    EXPECT_NEAR(measure->get_font_base_size(), c.font_shown, 1e-5);
    delete page;
  }
}

TEST_F(SettingsPages, ImageSlidersShowPercentAndWriteNothingUntilMoved) {
  struct Case {
    float saturation, brightness, contrast;
    int s, b, c;
    const char* brightness_text;
  };
  const Case cases[] = {
      {0.873f, -0.5f, 1.234f, 87, -50, 123, "-50%"},
      {1.0f, 0.3f, 1.0f, 100, 30, 100, "+30%"},
      {0.0f, 0.0f, 2.0f, 0, 0, 200, "0%"},
  };
  for (const Case& c : cases) {
    auto photo = with_photo();
    photo->set_saturation(c.saturation);
    photo->set_brightness(c.brightness);
    photo->set_contrast(c.contrast);
    SettingsPage_BackgroundImage page(nullptr, core, photo);
    EXPECT_EQ(page.saturation_slider()->value(), c.s);
    EXPECT_EQ(page.brightness_slider()->value(), c.b);
    EXPECT_EQ(page.contrast_slider()->value(), c.c);
    EXPECT_EQ(page.value_label(1)->text(), c.brightness_text);
    EXPECT_EQ(page.value_label(0)->text(), QString::number(c.s) + "%");
    EXPECT_FLOAT_EQ(photo->get_saturation(), c.saturation);
    EXPECT_FLOAT_EQ(photo->get_contrast(), c.contrast);
  }
}

TEST_F(SettingsPages, ImagePresetsAndRevert) {
  struct Case {
    int button;
    float s, b, c;
  };
  const Case cases[] = {{0, 0.0f, 0.0f, 1.0f}, {1, 0.5f, 0.75f, 0.75f}, {2, 0.5f, -0.5f, 0.5f}, {3, 1.0f, 0.0f, 1.0f}};
  auto camera = with_camera();
  camera->set_saturation(0.3f);
  camera->set_brightness(0.2f);
  camera->set_contrast(1.7f);
  SettingsPage_BackgroundImage page(nullptr, core, camera);
  for (const Case& c : cases) {
    QTest::mouseClick(page.preset_button(c.button), Qt::LeftButton);
    EXPECT_FLOAT_EQ(camera->get_saturation(), c.s) << c.button;
    EXPECT_FLOAT_EQ(camera->get_brightness(), c.b) << c.button;
    EXPECT_FLOAT_EQ(camera->get_contrast(), c.c) << c.button;
    EXPECT_EQ(page.saturation_slider()->value(), static_cast<int>(c.s * 100)) << c.button;
  }
  EXPECT_EQ(page.preset_button(3)->text(), "Reset");
  // Dragging the slider: each value is written at once.
  QTest::keyClick(page.saturation_slider(), Qt::Key_Right);
  EXPECT_FLOAT_EQ(camera->get_saturation(), 1.05f);
  EXPECT_EQ(page.value_label(0)->text(), "105%");
  page.revert();
  EXPECT_FLOAT_EQ(camera->get_saturation(), 0.3f);
  EXPECT_FLOAT_EQ(camera->get_brightness(), 0.2f);
  EXPECT_FLOAT_EQ(camera->get_contrast(), 1.7f);
}

TEST_F(SettingsPages, CanvasSchemesColoursAndGrid) {
  auto canvas = with_canvas();
  canvas->set_clear_color(0xFF123456u);  // custom, outside the presets
  SettingsPage_BackgroundImage_Canvas page(nullptr, core, canvas);
  EXPECT_EQ(page.scheme_box()->currentText(), "Custom");
  EXPECT_EQ(page.color_row(0)->findChild<QWidget*>() != nullptr, true);
  struct Step {
    const char* what;
    std::function<void()> act;
    CanvasPreset preset;
    uint32_t clear;
    const char* shown;
  };
  const Step steps[] = {
      {"custom keeps the colours", [&] { page.scheme_box()->setCurrentIndex(3); }, CanvasPreset::custom, 0xFF123456u,
       "Custom"},
      {"black", [&] { page.scheme_box()->setCurrentIndex(1); }, CanvasPreset::black, 0xFF000000u, "Black"},
      {"another background colour", [&] { emit page.color_row(0)->onColorSelected(ElementColor::from_rgba(1, 2, 3, 255)); },
       CanvasPreset::custom, 0xFF010203u, "Custom"},
      {"dark blue", [&] { page.scheme_box()->setCurrentIndex(2); }, CanvasPreset::dark_blue, 0xFF000060u, "Dark blue"},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(canvas->get_color_scheme().preset, s.preset) << s.what;
    EXPECT_EQ(canvas->get_clear_color(), s.clear) << s.what;
    EXPECT_EQ(page.scheme_box()->currentText(), s.shown) << s.what;
  }
  EXPECT_EQ(canvas->get_color_scheme().coarse_grid_color, 0xFF8080FFu);

  EXPECT_TRUE(page.subdivisions_box()->isEnabled());
  page.grid_box()->click();
  EXPECT_EQ(canvas->get_pattern(), CanvasPattern::none);
  EXPECT_FALSE(page.subdivisions_box()->isEnabled());
  EXPECT_FALSE(page.unit_distance_field()->isEnabled());
  EXPECT_FALSE(page.color_row(1)->isEnabled());
  EXPECT_TRUE(page.color_row(0)->isEnabled());
  page.grid_box()->click();
  EXPECT_TRUE(page.color_row(2)->isEnabled());

  // One entry for a run of the spin box.
  const int before = this->steps();
  for (int i = 0; i < 4; ++i) QTest::keyClick(page.subdivisions_box(), Qt::Key_Up);
  EXPECT_EQ(canvas->get_num_subdivisions(), 9);
  EXPECT_EQ(this->steps(), before + 1);

  page.revert();
  EXPECT_EQ(canvas->get_color_scheme().preset, CanvasPreset::custom);
  EXPECT_EQ(canvas->get_clear_color(), 0xFF123456u);
  EXPECT_EQ(canvas->get_num_subdivisions(), 9);  // not restored
}

TEST_F(SettingsPages, CanvasUnitDistanceOnApply) {
  struct Case {
    const char* text;
    bool calibrated;
  };
  const Case cases[] = {{"50 cm", true}, {"", false}, {"abc", false}, {"0 m", false}, {"2 m", true}};
  auto canvas = with_canvas();
  for (const Case& c : cases) {
    SettingsPage_BackgroundImage_Canvas page(nullptr, core, canvas);
    page.unit_distance_field()->setText(c.text);
    page.apply();
    EXPECT_EQ(canvas->is_calibrated(), c.calibrated) << c.text;
    EXPECT_EQ(core->has_implicit_reference(), c.calibrated) << c.text;
  }
  SettingsPage_BackgroundImage_Canvas page(nullptr, core, canvas);
  EXPECT_EQ(page.unit_distance_field()->text().toStdString().rfind("2", 0), 0u);
  EXPECT_EQ(page.unit_distance_field()->placeholderText(), "100 cm");
}

TEST_F(SettingsPages, CalibrationOnAndOffIsOneMergedEntry) {
  auto photo = with_photo();
  SettingsPage_Calibration page(nullptr, core, photo);
  EXPECT_FALSE(page.calibrate_box()->isChecked());
  EXPECT_FALSE(page.resolution_box()->isEnabled());
  EXPECT_FALSE(page.show_in_export_box()->isEnabled());
  EXPECT_FALSE(page.scale_entry()->isEnabled());
  const int before = steps();
  page.calibrate_box()->click();
  EXPECT_TRUE(core->has_implicit_reference());
  EXPECT_DOUBLE_EQ(photo->get_implicit_dpi(), 200.0);
  EXPECT_TRUE(page.resolution_box()->isEnabled());
  EXPECT_TRUE(page.show_in_export_box()->isChecked());
  page.calibrate_box()->click();
  EXPECT_FALSE(core->has_implicit_reference());
  EXPECT_FALSE(photo->has_implicit_dpi());
  page.calibrate_box()->click();
  EXPECT_EQ(steps(), before + 1);

  page.resolution_box()->setValue(300.0);
  EXPECT_DOUBLE_EQ(photo->get_implicit_dpi(), 300.0);
  page.show_in_export_box()->click();
  EXPECT_FALSE(core->get_implicit_reference()->get_show_in_export());
  page.scale_entry()->real_field()->selectAll();
  QTest::keyClicks(page.scale_entry()->real_field(), "50");
  EXPECT_TRUE(photo->get_scale_ratio().is_valid());
}

TEST_F(SettingsPages, TheResolutionTheSourceGaveStaysDisabled) {
  struct Case {
    bool confirmed;
    double confirmed_dpi, implicit_dpi;
    bool enabled;
  };
  const Case cases[] = {{true, 300, 300, false}, {true, 300, 150, true}, {false, 0, 300, true}};
  for (const Case& c : cases) {
    core->remove_implicit_reference();
    auto photo = with_photo(c.confirmed ? c.confirmed_dpi : 0);
    photo->set_implicit_dpi(c.implicit_dpi);
    core->add_implicit_reference();
    SettingsPage_Calibration page(nullptr, core, photo);
    EXPECT_TRUE(page.calibrate_box()->isChecked());
    EXPECT_DOUBLE_EQ(page.resolution_box()->value(), c.implicit_dpi);
    EXPECT_EQ(page.resolution_box()->isEnabled(), c.enabled) << c.implicit_dpi;
  }
}

TEST_F(SettingsPages, SecondaryLabelModesUnitsAndFactor) {
  struct Case {
    const char* what;
    bool scaling, alternative;
    double factor;
    DimensionTemplate length_template;
    int mode;
    const char* factor_shown;
    int unit_item;
  };
  const Case cases[] = {
      {"model scale", true, false, 50, DimensionTemplate::LengthDecimalMetric, 1, "50", 0},
      {"alternative unit", false, true, 0.333333333, DimensionTemplate::LengthImperialFractionalInches, 2, "0.333333",
       3},
      {"none, a template outside the list", false, false, 1, DimensionTemplate::AreaDecimalMetric, 0, "1", 0},
  };
  for (const Case& c : cases) {
    ImageSettings& s = core->get_image_settings();
    s.enable_scaling = c.scaling;
    s.enable_alternative_length_units = c.alternative;
    s.scaling_factor = c.factor;
    s.alternative_dimformat.set_template(UnitClass::Length, c.length_template);
    SettingsPage_SecondaryLabel page(nullptr, core);
    EXPECT_EQ(page.get_mode(), c.mode) << c.what;
    EXPECT_EQ(page.none_box()->isChecked(), c.mode == 0) << c.what;
    EXPECT_EQ(page.model_scale_group()->isChecked(), c.mode == 1) << c.what;
    EXPECT_EQ(page.alternative_unit_group()->isChecked(), c.mode == 2) << c.what;
    EXPECT_EQ(page.factor_field()->text(), c.factor_shown) << c.what;
    EXPECT_EQ(page.unit_box()->currentIndex(), c.unit_item) << c.what;
  }
  SettingsPage_SecondaryLabel page(nullptr, core);
  ASSERT_EQ(page.unit_box()->count(), 4);
  EXPECT_EQ(page.unit_choices()[2].length_template, DimensionTemplate::LengthImperialInterleaved);
}

TEST_F(SettingsPages, SecondaryLabelChoicesActAsOneGroupAndApplyWritesTheShownMode) {
  SettingsPage_SecondaryLabel page(nullptr, core);
  struct Step {
    const char* what;
    std::function<void()> act;
    int mode;
  };
  const Step steps[] = {
      {"alternative unit", [&] { page.alternative_unit_group()->setChecked(true); }, 2},
      {"unchecking the current choice", [&] { page.alternative_unit_group()->setChecked(false); }, 2},
      {"model scale", [&] { page.model_scale_group()->setChecked(true); }, 1},
      {"none", [&] { page.none_box()->click(); }, 0},
      {"unchecking none", [&] { page.none_box()->click(); }, 0},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(page.get_mode(), s.mode) << s.what;
    EXPECT_EQ(page.none_box()->isChecked(), s.mode == 0) << s.what;
    EXPECT_EQ(page.model_scale_group()->isChecked(), s.mode == 1) << s.what;
    EXPECT_EQ(page.alternative_unit_group()->isChecked(), s.mode == 2) << s.what;
  }
  struct Apply {
    const char* factor;
    double stored;
    int mode;
  };
  for (const Apply& a : {Apply{"", 0.0, 1}, Apply{"abc", 0.0, 1}, Apply{"2.5", 2.5, 2}}) {
    page.set_mode(a.mode);
    page.factor_field()->setText(a.factor);
    page.unit_box()->setCurrentIndex(1);
    page.apply();
    const ImageSettings& s = core->get_image_settings();
    EXPECT_DOUBLE_EQ(s.scaling_factor, a.stored) << a.factor;
    EXPECT_EQ(s.enable_scaling, a.mode == 1) << a.factor;
    EXPECT_EQ(s.enable_alternative_length_units, a.mode == 2) << a.factor;
    EXPECT_EQ(s.alternative_dimformat.get_template(UnitClass::Length), DimensionTemplate::LengthDecimalImperial);
  }
  EXPECT_EQ(label()->dual_label_mode, Label_Dimension::DualLabelMode_Units);
}

}  // namespace settings_pages_test
