// The measure's style page on real measures: the caps by the side they are
// drawn on, the cap indices by type, the cap size spinner's enabled state,
// the length check box and text position, the pattern, and that showing the
// page changes nothing while each control's change is one undo step.

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "base/i18n/BuiltinCoreTexts.h"
#include "desktop/style/EnumComboBox_LabelDisplayModeForStyleDialog.h"
#include "desktop/style/StyleFixture.h"
#include "desktop/style/StylePage_Measure.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "desktop/widgets/LinePatternComboBox.h"
#include "desktop/widgets/PixmapComboBox.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/style/LineCap.h"
#include "editcore/style/LineCap_Arrow.h"
#include "editcore/style/StandardLinePatterns.h"
#include "support/TestTranslations.h"

namespace StylePage_MeasureTest {

class MeasurePage : public StyleFixture::PageTest {
 protected:
  // A measure from (x0, y0) to (x1, y1) whose creation the history holds.
  std::shared_ptr<GMeasure> add_measure(double x0, double y0, double x1, double y1) {
    auto m = std::make_shared<GMeasure>();
    m->set_end_points(x0, y0, x1, y1);
    core->add_element(m);
    settle();
    return m;
  }
  // Gives m the caps with combo indices first and second at its points 0 and 1.
  static void set_caps(GMeasure& m, int first, int second) {
    m.set_line_cap(0, StylePage_Measure::cap_of_index(first));
    m.set_line_cap(1, StylePage_Measure::cap_of_index(second));
  }
};

TEST_F(MeasurePage, EachComboChangesTheCapOfItsSide) {
  struct Case {
    const char* name;
    double x0, y0, x1, y1;
    int left_cap;  // the measure's cap the left combo changes
  };
  const Case cases[] = {
      {"drawn left to right", 10, 10, 200, 10, 0},
      {"drawn right to left", 200, 10, 10, 10, 1},
      {"vertical", 50, 10, 50, 200, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = add_measure(c.x0, c.y0, c.x1, c.y1);
    set_caps(*m, 0, 0);
    core->get_undo_history().mark_saved();
    StylePage_Measure page(nullptr, m);
    EXPECT_EQ(page.cap_of_side(StylePage_Measure::Left), c.left_cap);
    page.cap_combo(StylePage_Measure::Left)->setCurrentIndex(3);
    EXPECT_EQ(m->get_line_cap(c.left_cap)->get_type(), LineCap::ortho_bar);
    EXPECT_EQ(m->get_line_cap(1 - c.left_cap)->get_type(), LineCap::flat);
    page.cap_combo(StylePage_Measure::Right)->setCurrentIndex(5);
    EXPECT_EQ(m->get_line_cap(1 - c.left_cap)->get_type(), LineCap::filled_circle);
    EXPECT_FALSE(core->get_undo_history().at_saved_state());
  }
}

TEST_F(MeasurePage, CapIndicesFollowTheTypesAndArrowsWithLines) {
  struct Case {
    const char* name;
    std::shared_ptr<LineCap> cap;
    int index;
  };
  auto lined = std::make_shared<LineCap_Arrow>();
  lined->ortho_line_right = 2;
  const Case cases[] = {
      {"flat", LineCap::create(LineCap::flat), 0},
      {"a plain arrow", LineCap::create(LineCap::arrow), 1},
      {"an arrow with one line", lined, 2},
      {"the arrow with lines the combo makes", StylePage_Measure::cap_of_index(2), 2},
      {"an ortho bar", LineCap::create(LineCap::ortho_bar), 3},
      {"a square at 45 degrees", LineCap::create(LineCap::square45), 4},
      {"a filled circle", LineCap::create(LineCap::filled_circle), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StylePage_Measure::combo_index_of(*c.cap), c.index);
  }
  const auto made = std::dynamic_pointer_cast<LineCap_Arrow>(StylePage_Measure::cap_of_index(2));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->ortho_line_left, 6.0);
  EXPECT_EQ(made->ortho_line_right, 6.0);
  EXPECT_EQ(made->get_magnification(), 1.0);
  EXPECT_EQ(StylePage_Measure::cap_of_index(9)->get_type(), LineCap::arrow);  // any other index
  // Every combo item has its picture.
  const auto m = add_measure(10, 10, 200, 10);
  StylePage_Measure page(nullptr, m);
  for (StylePage_Measure::Side side : {StylePage_Measure::Left, StylePage_Measure::Right})
    EXPECT_EQ(page.cap_combo(side)->count(), 6);
  for (const char* name : {"flat", "arrow", "arrow_with_line", "ortho", "square45", "circle"})
    for (const char* side : {"_left", "_right"}) {
      const QString path = QString(":/icons/styling/linecaps/%1%2.svg").arg(name, side);
      EXPECT_FALSE(QIcon(path).pixmap(24).isNull()) << path.toStdString();
    }
}

TEST_F(MeasurePage, TheCapSizeSpinnerIsEnabledWhileAnEndHasACap) {
  struct Case {
    const char* name;
    int first, second;  // combo indices of the caps at points 0 and 1
    bool enabled;
  };
  const Case cases[] = {
      {"flat at both ends", 0, 0, false},
      {"an arrow at one end", 1, 0, true},
      {"arrows at both ends", 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = add_measure(10, 10, 200, 10);
    set_caps(*m, c.first, c.second);
    StylePage_Measure page(nullptr, m);
    EXPECT_EQ(page.cap_combo(StylePage_Measure::Left)->currentIndex(), c.first);
    EXPECT_EQ(page.cap_combo(StylePage_Measure::Right)->currentIndex(), c.second);
    EXPECT_EQ(page.cap_size()->isEnabled(), c.enabled);
  }
  // Choosing an arrow for a flat end enables it.
  const auto m = add_measure(10, 10, 200, 10);
  set_caps(*m, 0, 0);
  StylePage_Measure page(nullptr, m);
  page.cap_combo(StylePage_Measure::Right)->setCurrentIndex(1);
  EXPECT_TRUE(page.cap_size()->isEnabled());
}

TEST_F(MeasurePage, ShowingThePageWritesNothing) {
  const auto m = add_measure(10, 10, 200, 10);
  set_caps(*m, 1, 1);
  m->set_line_cap_magnification(-1, 1.234);
  m->set_line_pattern(getStandardLinePattern(2));
  core->get_undo_history().mark_saved();
  const int32_t before = steps();
  StylePage_Measure page(nullptr, m);
  QStringList captions;
  for (QLabel* l : page.findChildren<QLabel*>()) captions << l->text();
  EXPECT_EQ(captions, (QStringList{"Line width", "Line cap size", "Text position"}));
  EXPECT_EQ(page.show_length()->text(), "Show length");
  EXPECT_EQ(page.cap_size()->value(), 123);
  EXPECT_EQ(page.pattern_combo()->currentIndex(), 2);
  EXPECT_EQ(page.line_width()->value(), 100);
  EXPECT_TRUE(page.show_length()->isChecked());
  EXPECT_DOUBLE_EQ(m->get_line_cap_magnification(0), 1.234);
  EXPECT_EQ(steps(), before);
  EXPECT_TRUE(core->get_undo_history().at_saved_state());
  // A user's change writes the shown value, both caps at once.
  QTest::keyClick(page.cap_size()->findChild<QLineEdit*>(), Qt::Key_Up);
  EXPECT_NEAR(m->get_line_cap_magnification(0), 1.24, 1e-6);
  EXPECT_NEAR(m->get_line_cap_magnification(1), 1.24, 1e-6);
  EXPECT_EQ(steps(), before + 1);
}

TEST_F(MeasurePage, TheLengthCheckBoxHidesTheLabelAndKeepsItsPlace) {
  const auto m = add_measure(10, 10, 200, 10);
  m->set_label_placement(GMeasure::below_line);
  StylePage_Measure page(nullptr, m);
  EXPECT_EQ(page.text_position()->currentIndex(), EnumComboBox_LabelDisplayModeForStyleDialog::kBelowLine);
  EXPECT_TRUE(page.text_position()->isEnabled());
  page.show();
  QTest::mouseClick(page.show_length(), Qt::LeftButton);
  EXPECT_TRUE(m->is_label_hidden());
  EXPECT_FALSE(page.text_position()->isEnabled());
  EXPECT_EQ(m->get_label_placement(), GMeasure::below_line);
  QTest::mouseClick(page.show_length(), Qt::LeftButton);
  EXPECT_FALSE(m->is_label_hidden());
  EXPECT_TRUE(page.text_position()->isEnabled());
  // The pattern combo sets the standard pattern of its index.
  page.pattern_combo()->setCurrentIndex(1);
  EXPECT_EQ(m->get_line_pattern().get_standard_index(), 1);
}

}  // namespace StylePage_MeasureTest
