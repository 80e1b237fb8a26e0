// The angle's style page on real angles: the box follows the label's hidden
// flag without writing it, unchecking hides the label in one step that undo
// takes back, and the line width goes down to 1 %.

#include <QCheckBox>

#include "desktop/style/StylePage_Angle.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/labels/Label.h"
#include "StylePageFixture.h"

namespace StylePage_AngleTest {

class AnglePage : public StylePageFixture::StylePageFixture {
 protected:
  std::shared_ptr<GAngle> add_angle(bool label_hidden) {
    auto a = std::make_shared<GAngle>();
    core->add_element(a);
    a->set_points({{0, GPoint(100, 0)}, {1, GPoint(0, 0)}, {2, GPoint(0, -100)}});
    a->get_label(0)->set_hidden(label_hidden);
    settle();
    return a;
  }
};

TEST_F(AnglePage, TheBoxShowsTheLabelWithoutWriting) {
  struct Case {
    const char* name;
    bool hidden;
  };
  const Case cases[] = {{"label shown", false}, {"label hidden", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = add_angle(c.hidden);
    const std::string before = json_of(*a);
    const int32_t history = steps();
    {
      StylePage_Angle page(nullptr, a);
      EXPECT_EQ(page.show_angle()->text(), "Show angle");
      EXPECT_EQ(page.show_angle()->isChecked(), !c.hidden);
      EXPECT_EQ(page.line_width()->value(), 100);
    }
    EXPECT_EQ(steps(), history);
    EXPECT_TRUE(core->get_undo_history().at_saved_state());
    EXPECT_EQ(json_of(*a), before);
  }
}

TEST_F(AnglePage, UncheckingHidesTheLabelInOneStepThatUndoTakesBack) {
  const auto a = add_angle(false);
  const std::string before = json_of(*a);
  StylePage_Angle page(nullptr, a);
  const int32_t history = steps();
  page.show();
  QTest::keyClick(page.show_angle(), Qt::Key_Space);
  EXPECT_TRUE(a->get_label(0)->is_hidden());
  EXPECT_NE(json_of(*a), before);
  EXPECT_EQ(steps(), history + 1);
  EXPECT_TRUE(last_step_is("elem:hidden", *a->get_label(0)));
  const auto restored = undo(*a);
  ASSERT_TRUE(restored);
  EXPECT_FALSE(restored->get_label(0)->is_hidden());
  EXPECT_EQ(json_of(*restored), before);
  // The box shows the state it was built with until the page is built again.
  EXPECT_FALSE(page.show_angle()->isChecked());
}

TEST_F(AnglePage, TheLineWidthGoesDownToOnePercentAsOneStep) {
  const auto a = add_angle(false);
  StylePage_Angle page(nullptr, a);
  const int32_t history = steps();
  EXPECT_EQ(page.line_width()->minimum(), 1);
  page.show();
  for (int i = 0; i < 30; ++i) key_into(page.line_width(), Qt::Key_Down);
  EXPECT_EQ(page.line_width()->value(), 1);
  EXPECT_DOUBLE_EQ(a->get_line_width_magnification(), 0.01f);
  EXPECT_EQ(steps(), history + 1);
  EXPECT_TRUE(last_step_is("angle:line-width-magnification", *a));
}

}  // namespace StylePage_AngleTest
