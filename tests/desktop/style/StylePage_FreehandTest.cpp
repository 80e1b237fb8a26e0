// The free-hand drawing's style page on real strokes: the widths of the first
// selected stroke (else the first stroke) shown rounded without writing,
// entered values set on the selected strokes or all of them and on the style
// of new strokes as one step, and the pattern combo.

#include <QDoubleSpinBox>
#include <QLineEdit>

#include "desktop/style/StylePage_Freehand.h"
#include "desktop/widgets/LinePatternComboBox.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/geometry/CubicBezier.h"
#include "editcore/style/StandardLinePatterns.h"
#include "StylePageFixture.h"

namespace StylePage_FreehandTest {

class FreehandPage : public StylePageFixture::StylePageFixture {
 protected:
  // Strokes of these widths, one a row; selected: the strokes to select.
  std::shared_ptr<GFreehand> add_freehand(const std::vector<double>& widths, const std::vector<int>& selected) {
    auto f = std::make_shared<GFreehand>();
    core->add_element(f);
    for (size_t i = 0; i < widths.size(); ++i) {
      const GPoint a(0, 50.0 * i), b(100, 50.0 * i);
      f->add_stroke({{a, a + (b - a) * (1.0 / 3), a + (b - a) * (2.0 / 3), b}});
    }
    core->activateGElement(f->get_id());
    for (size_t i = 0; i < widths.size(); ++i) {
      f->toggle_stroke_selection(static_cast<int>(i));
      f->set_line_width(false, widths[i]);
      f->toggle_stroke_selection(static_cast<int>(i));
    }
    for (int i : selected) f->toggle_stroke_selection(i);
    settle();
    return f;
  }
  static void type_width(QDoubleSpinBox* box, const char* text) {
    QLineEdit* edit = box->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  static std::vector<double> widths(const GFreehand& f) {
    std::vector<double> out;
    for (const auto& s : f.get_strokes()) out.push_back(s.line_width);
    return out;
  }
};

TEST_F(FreehandPage, TheLineWidthGoesToTheSelectedStrokesOrAll) {
  struct Case {
    const char* name;
    std::vector<double> widths;
    std::vector<int> selected;
    double shown;
    std::vector<double> after;  // after typing 3.0
  };
  const Case cases[] = {
      {"none selected", {2.0, 6.0}, {}, 2.0, {3.0, 3.0}},
      {"the second selected", {2.0, 6.0}, {1}, 6.0, {2.0, 3.0}},
      {"a width of 2.27", {2.27, 5.0}, {}, 2.3, {3.0, 3.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto f = add_freehand(c.widths, c.selected);
    EXPECT_EQ(widths(*f), c.widths);
    const std::string before = json_of(*f);
    const int32_t history = steps();
    StylePage_Freehand page(nullptr, f);
    EXPECT_DOUBLE_EQ(page.line_width()->value(), c.shown);
    EXPECT_EQ(widths(*f), c.widths);
    EXPECT_EQ(json_of(*f), before);
    EXPECT_EQ(steps(), history);
    page.show();
    type_width(page.line_width(), "3.0");
    EXPECT_EQ(widths(*f), c.after);
    EXPECT_EQ(steps(), history + 1);
    EXPECT_TRUE(last_step_is("freehand:line-width", *f));
  }
}

TEST_F(FreehandPage, TheRangesStopAtTheirLimits) {
  const auto f = add_freehand({2.0}, {});
  StylePage_Freehand page(nullptr, f);
  page.show();
  const int32_t history = steps();
  for (int i = 0; i < 5; ++i) QTest::keyClick(page.line_width()->findChild<QLineEdit*>(), Qt::Key_Down);
  EXPECT_DOUBLE_EQ(page.line_width()->value(), 0.1);
  EXPECT_EQ(steps(), history + 1);
  EXPECT_DOUBLE_EQ(f->get_strokes()[0].line_width, 0.1);
  type_width(page.outline_width(), "0.0");
  EXPECT_DOUBLE_EQ(f->get_strokes()[0].outline_width, 0.0);
  EXPECT_TRUE(last_step_is("freehand:outline-width", *f));
}

TEST_F(FreehandPage, ThePatternComboSetsThePattern) {
  const auto f = add_freehand({2.0, 3.0, 4.0}, {});
  for (int i = 0; i < 3; ++i) {
    f->toggle_stroke_selection(i);
    f->set_line_pattern(getStandardLinePattern(i + 2), false);
    f->toggle_stroke_selection(i);
  }
  settle();
  {
    // None selected: the first item whatever the strokes have; a choice sets every stroke.
    StylePage_Freehand page(nullptr, f);
    EXPECT_EQ(page.pattern_combo()->currentIndex(), 0);
    const int32_t history = steps();
    page.pattern_combo()->setCurrentIndex(1);
    for (const auto& s : f->get_strokes()) EXPECT_EQ(s.line_pattern.get_standard_index(), 1);
    EXPECT_EQ(steps(), history + 1);
    EXPECT_TRUE(last_step_is("freehand:line-pattern", *f));
  }
  // The first selected stroke's pattern is shown.
  f->toggle_stroke_selection(2);
  f->set_line_pattern(getStandardLinePattern(5), false);
  settle();
  StylePage_Freehand page(nullptr, f);
  EXPECT_EQ(page.pattern_combo()->currentIndex(), 5);
}

TEST_F(FreehandPage, ADrawingWithoutStrokesShowsItsStyle) {
  const auto f = add_freehand({}, {});
  const int32_t history = steps();
  StylePage_Freehand page(nullptr, f);
  EXPECT_DOUBLE_EQ(page.line_width()->value(), f->get_line_width());
  EXPECT_EQ(steps(), history);
  page.show();
  type_width(page.line_width(), "7.5");
  // Only the style of new strokes takes it.
  EXPECT_DOUBLE_EQ(f->get_line_width(), 7.5);
  EXPECT_EQ(f->get_num_strokes(), 0);
  StylePage_Freehand empty(nullptr, nullptr);
  EXPECT_FALSE(empty.line_width()->isEnabled());
}

}  // namespace StylePage_FreehandTest
