// The ellipse's style page on real ellipses: the pattern combo over standard
// and other patterns, the line width down to 1 % in steps of 10, and the fill
// row whose "Transparent" keeps the opacity byte; building records nothing.

#include "desktop/style/StylePage_Ellipse.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "desktop/widgets/LinePatternComboBox.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/style/StandardLinePatterns.h"
#include "StylePageFixture.h"

namespace StylePage_EllipseTest {

class EllipsePage : public StylePageFixture::StylePageFixture {
 protected:
  std::shared_ptr<GEllipse> add_ellipse(const LinePattern& pattern) {
    auto e = std::make_shared<GEllipse>();
    core->add_element(e);
    e->set_line_pattern(pattern);
    e->set_fill_color(FillColorMode::custom, ElementColor::from_rgba(200, 10, 10, 255));
    e->set_fill_transparency(90);
    settle();
    return e;
  }
  static LinePattern odd_pattern() {
    LinePattern p;
    p.pattern = {{3.3, LinePatternSegmentType::flat}, {1.1, LinePatternSegmentType::flat}};
    return p;
  }
};

TEST_F(EllipsePage, ThePatternComboShowsAndSetsThePattern) {
  struct Case {
    const char* name;
    LinePattern pattern;
    int shown;
    int chosen;
    int steps_added;
  };
  const Case cases[] = {
      {"solid, choosing dashes", getStandardLinePattern(0), 0, 2, 1},
      {"a standard dash, choosing solid", getStandardLinePattern(3), 3, 0, 1},
      {"no standard pattern shows the first item", odd_pattern(), 0, 1, 1},
      {"the item already shown", getStandardLinePattern(2), 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = add_ellipse(c.pattern);
    const std::string before = json_of(*e);
    const int32_t history = steps();
    StylePage_Ellipse page(nullptr, e);
    EXPECT_EQ(page.pattern_combo()->currentIndex(), c.shown);
    EXPECT_EQ(steps(), history);
    EXPECT_EQ(json_of(*e), before);
    page.pattern_combo()->setCurrentIndex(c.chosen);
    EXPECT_EQ(steps(), history + c.steps_added);
    if (c.steps_added) {
      EXPECT_EQ(e->get_line_pattern(), getStandardLinePattern(c.chosen));
      EXPECT_TRUE(last_step_is("ellipse:line-pattern", *e));
    } else {
      EXPECT_EQ(json_of(*e), before);
    }
  }
}

TEST_F(EllipsePage, TheLineWidthStepsByTenDownToOne) {
  const auto e = add_ellipse(getStandardLinePattern(0));
  StylePage_Ellipse page(nullptr, e);
  page.show();
  EXPECT_EQ(page.line_width()->minimum(), 1);
  EXPECT_EQ(page.line_width()->singleStep(), 10);
  const int32_t history = steps();
  for (int i = 0; i < 12; ++i) key_into(page.line_width(), Qt::Key_Down);
  EXPECT_EQ(page.line_width()->value(), 1);
  EXPECT_NEAR(e->get_line_width_magnification(), 0.01, 1e-6);
  EXPECT_EQ(steps(), history + 1);
  EXPECT_TRUE(last_step_is("ellipse:line-width-magnification", *e));
}

TEST_F(EllipsePage, TransparentKeepsTheOpacityByte) {
  const auto e = add_ellipse(getStandardLinePattern(0));
  StylePage_Ellipse page(nullptr, e);
  page.show();
  ::StylePageFixture::choose_color(*page.fill_color(), "Transparent");
  EXPECT_TRUE(e->get_fill_color().is_empty());
  EXPECT_EQ(e->get_fill_transparency(), 90);
  EXPECT_TRUE(last_step_is("elem:fill-color", *e));
  ::StylePageFixture::choose_color(*page.fill_color(), "Master color");
  EXPECT_EQ(e->get_fill_color_mode(), FillColorMode::master);
  e->set_color(ElementColor::from_index(5));
  EXPECT_EQ(e->get_fill_color(), ElementColor::from_index(5));
}

}  // namespace StylePage_EllipseTest
