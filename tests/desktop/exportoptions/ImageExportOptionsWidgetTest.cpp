// The image export options on their real widgets: the form, the size
// fields' orientation and aspect lock, the size modes, formats and quality,
// and the values get_spec returns.

#include <optional>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "desktop/exportoptions/ImageExportOptionsWidget.h"
#include "desktop/support/EnglishTexts.h"
#include "desktop/support/MessageBoxAnswer.h"

namespace ImageExportOptionsWidgetTest {

using Size = ImageExportOptionsWidget::PixelSize;

// Feeds specs and image sizes to the widget through set_spec, works its fields with clicks and
// keystrokes, and compares what they show with what get_spec returns. This helper makes the spec
// for the custom size tests: the mode has to be a custom one for the two size fields to be
// enabled, and the sides are stored as given, since turning them to the image's orientation is
// left to set_spec. Most cases are table rows, each with a fresh widget, so no row depends on the
// one before.
ImageExportSpec custom_spec(int32_t width, int32_t height) {
  ImageExportSpec spec;
  spec.canvas_size_mode = static_cast<int32_t>(CanvasSizeMode::CustomFitExpand);
  spec.custom_canvas_width = width;
  spec.custom_canvas_height = height;
  return spec;
}

// Replaces the field's text as a user does: everything selected, then typed.
void type_into(QLineEdit* field, const QString& text) {
  field->selectAll();
  // keyClicks with an empty text sends no key and would leave the selected text in place, so
  // emptying a field takes a real Backspace.
  if (text.isEmpty()) {
    QTest::keyClick(field, Qt::Key_Backspace);
  } else {
    QTest::keyClicks(field, text);
  }
}

// The tests create their widgets on the stack as children of parent. Each is destroyed before the
// fixture and so leaves the parent's child list in time; otherwise the parent would delete it a
// second time.
class ImageExportOptions : public testing::Test {
 protected:
  ScopedEnglishTexts texts;
  QWidget parent;
};

TEST_F(ImageExportOptions, TheFormShowsItsTexts) {
  ImageExportOptionsWidget widget(&parent);
  // With an original size but no suggested one, only the original's label carries numbers:
  // "(4000x3000)" is appended there, while "Suggested size" stays bare.
  widget.set_spec(ImageExportSpec(), Size{4000, 3000}, std::nullopt, std::nullopt);
  struct Row {
    const char* name;
    const char* text;
  };
  // The last two buttons show an icon instead of a text; their icons are checked at the end of the
  // test.
  const Row buttons[] = {{"imageSizeSuggested", "Suggested size"},
                         {"imageSizeOriginal", "Original image size (4000x3000)"},
                         {"imageSizeCustom", "Custom size"},
                         {"showOverlayText", "Show text"},
                         {"checkBox_showCompanyLogo", "Show company logo"},
                         {"checkBox_hideMeasurementValues", "Hide measured values"},
                         {"imageSizeAspectLock", ""},
                         {"pushButton_overlayTextInfo", ""}};
  for (const Row& r : buttons) {
    // QAbstractButton is the common base of radio buttons, check boxes and push buttons, so one
    // lookup by object name serves the whole table. A wrong name or type gives null.
    auto* button = widget.findChild<QAbstractButton*>(r.name);
    ASSERT_NE(button, nullptr) << r.name;
    EXPECT_EQ(button->text().toStdString(), r.text) << r.name;
  }
  const Row groups[] = {{"groupImageSize", "Image size"},
                        {"groupImageFormat", "File format"},
                        {"groupOverlays", "Text overlay"},
                        {"groupBox_advancedOptions", "Advanced options"}};
  for (const Row& r : groups) {
    auto* group = widget.findChild<QGroupBox*>(r.name);
    ASSERT_NE(group, nullptr) << r.name;
    EXPECT_EQ(group->title().toStdString(), r.text) << r.name;
  }
  const Row labels[] = {{"label_4", "x"},
                        {"label_imageFormat", "Format"},
                        {"label_imageQuality", "JPEG quality"},
                        {"label_overlayText", "Text"},
                        {"additionalTextLabel", "Additional\ntext:"}};
  for (const Row& r : labels) {
    auto* label = widget.findChild<QLabel*>(r.name);
    ASSERT_NE(label, nullptr) << r.name;
    EXPECT_EQ(label->text().toStdString(), r.text) << r.name;
  }
  // The order matters beyond the texts: FormatsAndQuality picks JPEG as index 0 and PNG as index
  // 1.
  EXPECT_EQ(widget.imageFormat->count(), 2);
  EXPECT_EQ(widget.imageFormat->itemText(0), "JPEG");
  EXPECT_EQ(widget.imageFormat->itemText(1), "PNG");
  auto* additional = widget.findChild<QPlainTextEdit*>("additionalText");
  ASSERT_NE(additional, nullptr);
  // No additional text was passed to set_spec, so its field and label are hidden. isHidden is
  // asked because the parent is never shown, which makes isVisible false for every child.
  EXPECT_TRUE(additional->isHidden());
  EXPECT_FALSE(additional->isEnabled());
  EXPECT_TRUE(widget.additionalTextLabel->isHidden());
  EXPECT_TRUE(widget.imageSizeAspectLock->isCheckable());
  EXPECT_FALSE(widget.imageSizeAspectLock->icon().isNull());
  EXPECT_FALSE(widget.pushButton_overlayTextInfo->icon().isNull());
}

TEST_F(ImageExportOptions, TheCustomSizeTakesTheImagesOrientation) {
  struct Row {
    const char* name;
    std::optional<Size> original;
    Size custom;
    const char* width;
    const char* height;
    bool lock;
    const char* original_text;
  };
  // The stored sides are swapped if their orientation differs from the original's. Without an
  // original, landscape is used, so 1080 × 1920 becomes 1920 × 1080. A square original counts as
  // portrait: 1920 × 1080 becomes 1080 × 1920.
  const Row rows[] = {
      {"no original, portrait custom", std::nullopt, {1080, 1920}, "1920", "1080", false, "Original image size"},
      {"no original, square custom", std::nullopt, {1000, 1000}, "1000", "1000", false, "Original image size"},
      {"square original", Size{3000, 3000}, {1920, 1080}, "1080", "1920", true, "Original image size (3000x3000)"},
      {"landscape original", Size{4000, 3000}, {1080, 1920}, "1920", "1080", true, "Original image size (4000x3000)"},
      {"portrait original", Size{3000, 4000}, {1080, 1920}, "1080", "1920", true, "Original image size (3000x4000)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ImageExportOptionsWidget widget(&parent);
    widget.set_spec(custom_spec(r.custom.first, r.custom.second), r.original, std::nullopt, std::nullopt);
    EXPECT_EQ(widget.imageWidth->text().toStdString(), r.width);
    EXPECT_EQ(widget.imageHeight->text().toStdString(), r.height);
    // The lock needs an original to take the proportion from; without one it is off and can't be
    // switched on.
    EXPECT_EQ(widget.imageSizeAspectLock->isChecked(), r.lock);
    EXPECT_EQ(widget.imageSizeAspectLock->isEnabled(), r.lock);
    EXPECT_EQ(widget.imageSizeOriginal->text().toStdString(), r.original_text);
    // get_spec returns the turned size, not the stored one: 1080 × 1920 on a landscape original
    // comes back with width 1920.
    EXPECT_EQ(widget.get_spec().custom_canvas_width, std::stoi(r.width));
  }
}

TEST_F(ImageExportOptions, TheAspectLockKeepsTheProportionWithinTheFieldsRange) {
  struct Row {
    const char* name;
    Size original;
    bool lock;
    bool width_field;  // typed into the width, else the height
    const char* typed;
    const char* other_text;  // the other field afterwards
    Size spec;               // the custom size get_spec returns
  };
  // The other side is the typed one times the original's proportion, rounded and then held within
  // 16 to 65000. 1001 × 3000 / 4000 = 750.75 gives 751; 2000 × 40000 / 1000 = 80000 gives 65000;
  // 20 × 100 / 40000 = 0.05 gives 16. An emptied field empties the other one only while the lock
  // is on, and an empty field is returned as 0.
  const Row rows[] = {
      {"width rounds to nearest", {4000, 3000}, true, true, "1001", "751", {1001, 751}},
      {"width exact", {4000, 3000}, true, true, "2000", "1500", {2000, 1500}},
      {"height gives width", {4000, 3000}, true, false, "1500", "2000", {2000, 1500}},
      // 65000 × 40000 overflows 32 bits.
      {"large square original", {40000, 40000}, true, true, "65000", "65000", {65000, 65000}},
      {"large landscape original", {65000, 40000}, true, true, "65000", "40000", {65000, 40000}},
      {"large landscape height", {65000, 40000}, true, false, "40000", "65000", {65000, 40000}},
      {"computed side above the range", {1000, 40000}, true, true, "2000", "65000", {2000, 65000}},
      {"computed side below the range", {40000, 100}, true, true, "20", "16", {20, 16}},
      {"lock off", {4000, 3000}, false, true, "1001", "1080", {1001, 1080}},
      {"lock on, width emptied", {4000, 3000}, true, true, "", "", {0, 0}},
      {"lock on, height emptied", {4000, 3000}, true, false, "", "", {0, 0}},
      {"lock off, width emptied", {4000, 3000}, false, true, "", "1080", {0, 1080}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ImageExportOptionsWidget widget(&parent);
    widget.set_spec(custom_spec(1920, 1080), r.original, std::nullopt, std::nullopt);
    // A portrait original turned the stored size; start every row from 1920 × 1080.
    widget.imageWidth->setText("1920");
    widget.imageHeight->setText("1080");
    type_into(widget.imageWidth, "1920");
    // The lock starts checked because an original is given, so one click switches it off. This has
    // to come between the two fields: typing the width 1920 under the lock sets the height to 1440
    // for a 4000 × 3000 original, and only a height typed after unlocking leaves the width alone.
    if (!r.lock) widget.imageSizeAspectLock->click();
    type_into(widget.imageHeight, "1080");
    ASSERT_EQ(widget.imageSizeAspectLock->isChecked(), r.lock);
    QLineEdit* typed = r.width_field ? widget.imageWidth : widget.imageHeight;
    QLineEdit* other = r.width_field ? widget.imageHeight : widget.imageWidth;
    // The keys arrive one by one, so 1001 passes through 1, 10 and 100. The early values give a
    // height held at 16, yet 751 is expected at the end: the proportion must come from the
    // original image, not from what the fields showed before.
    type_into(typed, r.typed);
    EXPECT_EQ(other->text().toStdString(), r.other_text);
    const ImageExportSpec spec = widget.get_spec();
    EXPECT_EQ(spec.custom_canvas_width, r.spec.first);
    EXPECT_EQ(spec.custom_canvas_height, r.spec.second);
  }
}

TEST_F(ImageExportOptions, SidesBelowSixteenAreRedAndRefused) {
  struct Row {
    const char* name;
    bool lock;
    const char* width;
    bool width_red;
    bool height_red;
  };
  // Under the lock, emptying the width empties the height too, so both turn red. With the lock off
  // the height keeps its valid value, and only the width is marked. 15 is the largest value still
  // refused.
  const Row rows[] = {
      {"lock on, width emptied", true, "", true, true},
      {"lock off, width 15", false, "15", true, false},
      {"lock off, width emptied", false, "", true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ImageExportOptionsWidget widget(&parent);
    widget.set_spec(custom_spec(1920, 1080), Size{4000, 3000}, std::nullopt, std::nullopt);
    if (!r.lock) widget.imageSizeAspectLock->click();
    type_into(widget.imageWidth, r.width);
    EXPECT_EQ(widget.imageWidth->styleSheet() == "color : red", r.width_red);
    EXPECT_EQ(widget.imageHeight->styleSheet() == "color : red", r.height_red);
    // Must exist before check_output_size, which opens a modal message box and would wait for an
    // answer.
    MessageBoxAnswer answer(QMessageBox::Ok);
    EXPECT_FALSE(widget.check_output_size());
    ASSERT_EQ(answer.boxes.size(), 1u);
    EXPECT_EQ(answer.boxes[0].text.toStdString(), "Output resolution is too small. Minimum is 16x16 pixels.");
  }
  // 16 is the smallest side accepted, so neither the red mark nor a message box may appear; no
  // answer is prepared for one.
  ImageExportOptionsWidget widget(&parent);
  widget.set_spec(custom_spec(16, 16), std::nullopt, std::nullopt, std::nullopt);
  EXPECT_TRUE(widget.imageWidth->styleSheet().isEmpty());
  EXPECT_TRUE(widget.check_output_size());
}

TEST_F(ImageExportOptions, TheSizeModeChecksOneRadioButton) {
  struct Row {
    int32_t stored;
    bool suggested;
    const char* checked;
    int32_t returned;
  };
  // A stored mode doesn't always come back unchanged. Mode 1 without a suggested size falls back
  // to the custom size, and 2 and 3 are shown as custom as well; all of these return 4.
  const Row rows[] = {{0, false, "imageSizeOriginal", 0}, {1, true, "imageSizeSuggested", 1},
                      {1, false, "imageSizeCustom", 4},   {2, true, "imageSizeCustom", 4},
                      {3, false, "imageSizeCustom", 4},   {4, false, "imageSizeCustom", 4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.stored) + (r.suggested ? " with suggested size" : ""));
    ImageExportOptionsWidget widget(&parent);
    ImageExportSpec spec;
    spec.canvas_size_mode = r.stored;
    const std::optional<Size> suggested = r.suggested ? std::optional<Size>(Size{1200, 900}) : std::nullopt;
    widget.set_spec(spec, Size{4000, 3000}, suggested, std::nullopt);
    EXPECT_TRUE(widget.findChild<QRadioButton*>(r.checked)->isChecked());
    EXPECT_EQ(widget.imageSizeSuggested->isHidden(), !r.suggested);
    if (r.suggested) {
      EXPECT_EQ(widget.imageSizeSuggested->text(), "Suggested size (1200x900)");
    }
    const bool custom = std::string(r.checked) == "imageSizeCustom";
    // The size fields can be edited only in the custom mode; the other two modes disable them.
    EXPECT_EQ(widget.imageWidth->isEnabled(), custom);
    EXPECT_EQ(widget.imageHeight->isEnabled(), custom);
    EXPECT_EQ(widget.get_spec().canvas_size_mode, r.returned);
  }
}

TEST_F(ImageExportOptions, FormatsAndQuality) {
  struct Row {
    const char* name;
    const char* stored_type;
    int32_t stored_quality;
    int chosen;  // the combo box index chosen afterwards, -1 none
    const char* returned_type;
    bool quality_enabled;
    int32_t returned_quality;
  };
  // A type that isn't in the list falls back to JPEG. The quality is held within 50 to 100, so 30
  // returns 50 and 150 returns 100. With PNG its field is disabled, but the stored 85 is still
  // returned.
  const Row rows[] = {
      {"PNG stored", "image/png", 85, -1, "image/png", false, 85},
      {"JPEG stored", "image/jpeg", 70, -1, "image/jpeg", true, 70},
      {"a type outside the list", "image/gif", 85, -1, "image/jpeg", true, 85},
      {"PNG chosen", "image/jpeg", 85, 1, "image/png", false, 85},
      {"JPEG chosen", "image/png", 85, 0, "image/jpeg", true, 85},
      {"quality below the range", "image/jpeg", 30, -1, "image/jpeg", true, 50},
      {"quality above the range", "image/jpeg", 150, -1, "image/jpeg", true, 100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ImageExportOptionsWidget widget(&parent);
    ImageExportSpec spec;
    spec.mime_type = r.stored_type;
    spec.image_quality = r.stored_quality;
    widget.set_spec(spec, std::nullopt, std::nullopt, std::nullopt);
    if (r.chosen >= 0) widget.imageFormat->setCurrentIndex(r.chosen);
    EXPECT_EQ(widget.imageQuality->isEnabled(), r.quality_enabled);
    const ImageExportSpec back = widget.get_spec();
    EXPECT_EQ(back.mime_type, r.returned_type);
    EXPECT_EQ(back.image_quality, r.returned_quality);
  }
  ImageExportOptionsWidget widget(&parent);
  widget.set_spec(ImageExportSpec(), std::nullopt, std::nullopt, std::nullopt);
  // Switching the choice off is final for this widget: a later call with true leaves the combo box
  // disabled.
  widget.set_format_selectable(true);
  EXPECT_TRUE(widget.imageFormat->isEnabled());
  widget.set_format_selectable(false);
  EXPECT_FALSE(widget.imageFormat->isEnabled());
  widget.set_format_selectable(true);
  EXPECT_FALSE(widget.imageFormat->isEnabled());
}

TEST_F(ImageExportOptions, GetSpecReturnsTheShownFieldsOverTheDefaults) {
  ImageExportSpec spec = custom_spec(1920, 1080);
  // The form has no field for these first settings. They are given values here that must not come
  // back: get_spec starts from a default spec instead of the one passed to set_spec.
  spec.image_fit_mode = static_cast<int32_t>(ImageFitMode::Fit);
  spec.background_color = 0xFF00FF00;
  spec.supersampling_factor = 4;
  spec.msaa_samples = 2;
  spec.show_title = true;
  spec.text_overlay_expr = "{image.number}";
  spec.show_company_logo = false;
  spec.hide_all_measurement_labels = true;
  ImageExportOptionsWidget widget(&parent);
  widget.set_spec(spec, std::nullopt, std::nullopt, QString("notes"));
  EXPECT_TRUE(widget.lineEdit_overlayText->isEnabled());
  EXPECT_EQ(widget.additionalText->toPlainText(), "notes");
  ImageExportSpec expected;
  expected.canvas_size_mode = spec.canvas_size_mode;
  expected.show_title = true;
  expected.text_overlay_expr = "{image.number}";
  expected.show_company_logo = false;
  expected.hide_all_measurement_labels = true;
  // Neither the stored 2 nor left to the default: get_spec is expected to return 16 whatever was
  // passed in.
  expected.msaa_samples = 16;
  EXPECT_TRUE(widget.get_spec() == expected);

  // The box is ticked because show_title was set, so this click unticks it; the text field is then
  // disabled and show_title comes back false.
  widget.showOverlayText->click();
  EXPECT_FALSE(widget.lineEdit_overlayText->isEnabled());
  EXPECT_FALSE(widget.get_spec().show_title);
}

}  // namespace ImageExportOptionsWidgetTest
