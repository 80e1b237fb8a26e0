// The scale entry typed into as a user does: which texts make a valid
// ratio, the colours of the fields and the signals sent.

#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "desktop/support/EnglishTexts.h"
#include "desktop/widgets/ScaleEntryWidget.h"

namespace ScaleEntryWidgetTest {

void retype(QLineEdit* field, const char* text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, QString::fromUtf8(text));
}

TEST(ScaleEntry, FormAndStart) {
  ScopedEnglishTexts texts;
  ScaleEntryWidget widget(nullptr);
  EXPECT_EQ(widget.findChild<QLabel*>("label_image")->text(), "image");
  EXPECT_EQ(widget.findChild<QLabel*>("label_real")->text(), "real");
  EXPECT_EQ(widget.findChild<QLabel*>("label")->text(), ":");
  // 1 : 1, valid, and black.
  EXPECT_TRUE(widget.is_valid());
  EXPECT_EQ(widget.image_field()->text(), "1");
  EXPECT_EQ(widget.real_field()->text(), "1");
  EXPECT_EQ(widget.real_field()->styleSheet(), "QLineEdit { color : black; }");
}

// 400 nines: more than a double holds.
const std::string kNines(400, '9');
const char* const kDigits = kNines.c_str();

TEST(ScaleEntry, TypedSides) {
  struct Case {
    const char* what;
    const char* image;  // typed into the image field (null: left as it is)
    const char* real;   // typed into the real field
    bool valid;
    ScaleRatioKind kind;
    double ratio;       // real / image of the last reported value
  };
  const Case cases[] = {
      {"plain numbers", "2", "100", true, ScaleRatioKind::Unitless, 50},
      {"decimals", "2.5", "10", true, ScaleRatioKind::Unitless, 4},
      {"lengths", "1 cm", "1 m", true, ScaleRatioKind::LengthRatio, 100},
      {"a plain number against a length", "5", "1 m", false, ScaleRatioKind::Invalid, 0},
      {"text", nullptr, "abc", false, ScaleRatioKind::Invalid, 0},
      {"zero", nullptr, "0", false, ScaleRatioKind::Invalid, 0},
      {"zero millimetres", "1 mm", "0 mm", false, ScaleRatioKind::Invalid, 0},
      {"negative", nullptr, "-5", false, ScaleRatioKind::Invalid, 0},
      // Beyond every integer type, yet a number.
      {"a digit run beyond any integer", "1", "99999999999999999999999999999999999999", true,
       ScaleRatioKind::Unitless, 99999999999999999999999999999999999999.0},
      {"a digit run beyond any number", nullptr, kDigits, false, ScaleRatioKind::Invalid, 0},
      {"empty", nullptr, "", false, ScaleRatioKind::Invalid, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScaleEntryWidget widget(nullptr);
    widget.show();
    QSignalSpy valid_spy(&widget, &ScaleEntryWidget::valid_changed);
    QSignalSpy value_spy(&widget, &ScaleEntryWidget::value_changed);
    if (c.image) retype(widget.image_field(), c.image);
    retype(widget.real_field(), c.real);
    EXPECT_EQ(widget.is_valid(), c.valid);
    EXPECT_EQ(widget.get_scale().get_ratio_kind(), c.kind);
    const QString colour = c.valid ? "black" : "red";
    EXPECT_EQ(widget.image_field()->styleSheet(), "QLineEdit { color : " + colour + "; }");
    EXPECT_EQ(widget.real_field()->styleSheet(), "QLineEdit { color : " + colour + "; }");
    // Each change of validity is told once, the last one being the current state.
    for (int i = 1; i < valid_spy.count(); ++i)
      EXPECT_NE(valid_spy.at(i).at(0).toBool(), valid_spy.at(i - 1).at(0).toBool());
    if (valid_spy.count()) EXPECT_EQ(valid_spy.last().at(0).toBool(), c.valid);
    // Only valid values are reported.
    for (const auto& args : value_spy) EXPECT_TRUE(args.at(0).value<ScaleRatio>().is_valid());
    if (c.valid) {
      ASSERT_GT(value_spy.count(), 0);
      EXPECT_DOUBLE_EQ(value_spy.last().at(0).value<ScaleRatio>().get_ratio(), c.ratio);
    }
  }
}

TEST(ScaleEntry, SetScaleShowsTheValueAndTellsValidityChangesOnly) {
  ScaleEntryWidget widget(nullptr);
  QSignalSpy valid_spy(&widget, &ScaleEntryWidget::valid_changed);
  QSignalSpy value_spy(&widget, &ScaleEntryWidget::value_changed);
  ScaleRatio ratio;
  ratio.set_unitless(true, 250);
  ratio.set_unitless(false, 2);
  widget.set_scale(ratio);
  EXPECT_EQ(widget.real_field()->text(), "250");
  EXPECT_EQ(widget.image_field()->text(), "2");
  EXPECT_EQ(valid_spy.count(), 0);  // valid before and after
  ScaleRatio invalid = ratio;
  invalid.clear_side(true);
  widget.set_scale(invalid);
  ASSERT_EQ(valid_spy.count(), 1);
  EXPECT_FALSE(valid_spy.at(0).at(0).toBool());
  EXPECT_EQ(widget.real_field()->text(), "");
  widget.set_scale(ratio);
  ASSERT_EQ(valid_spy.count(), 2);
  EXPECT_TRUE(valid_spy.at(1).at(0).toBool());
  // Programmatic changes are no edits.
  EXPECT_EQ(value_spy.count(), 0);
}

}  // namespace ScaleEntryWidgetTest
