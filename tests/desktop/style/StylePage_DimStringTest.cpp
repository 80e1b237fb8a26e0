// The dimension chain's style page on a real chain: the marks box loaded
// without writing, two toggles merged into one step that leaves the chain
// as it was, and the font size spinner enabled whatever the box shows.

#include <QCheckBox>

#include "desktop/style/StylePage_DimString.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "StylePageFixture.h"

namespace StylePage_DimStringTest {

class DimStringPage : public StylePageFixture::StylePageFixture {
 protected:
  std::shared_ptr<GDimString> add_chain(bool marks) {
    auto chain = std::make_shared<GDimString>();
    core->add_element(chain);
    chain->init_first_chain(false);
    chain->set_base_line(GPoint(50, 100), GPoint(350, 120));
    chain->set_show_marks(marks);
    settle();
    return chain;
  }
};

TEST_F(DimStringPage, TheMarksBoxTogglesAsOneMergedStep) {
  struct Case {
    const char* name;
    bool marks;
  };
  const Case cases[] = {{"marks shown", true}, {"marks hidden", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto chain = add_chain(c.marks);
    const std::string before = json_of(*chain);
    const int32_t history = steps();
    StylePage_DimString page(nullptr, chain);
    EXPECT_EQ(page.show_marks()->text(), "Show intersection marks");
    EXPECT_EQ(page.show_marks()->isChecked(), c.marks);
    EXPECT_EQ(steps(), history);
    page.show();
    QTest::keyClick(page.show_marks(), Qt::Key_Space);
    EXPECT_EQ(chain->get_show_marks(), !c.marks);
    EXPECT_TRUE(page.font_size()->isEnabled());
    QTest::keyClick(page.show_marks(), Qt::Key_Space);
    EXPECT_EQ(chain->get_show_marks(), c.marks);
    EXPECT_TRUE(page.font_size()->isEnabled());
    EXPECT_EQ(json_of(*chain), before);
    EXPECT_EQ(steps(), history + 1);
    EXPECT_TRUE(last_step_is("dimstring:show-marks", *chain));
  }
}

TEST_F(DimStringPage, TheSpinnersReachTheirRanges) {
  const auto chain = add_chain(true);
  StylePage_DimString page(nullptr, chain);
  EXPECT_EQ(page.line_width()->minimum(), 1);
  EXPECT_EQ(page.font_size()->minimum(), 5);
  const int32_t history = steps();
  EXPECT_EQ(page.line_width()->value(), 100);
  page.show();
  key_into(page.font_size(), Qt::Key_Up);
  key_into(page.font_size(), Qt::Key_Up);
  EXPECT_NEAR(chain->get_font_magnification(), 1.1, 1e-6);
  EXPECT_EQ(steps(), history + 1);
}

}  // namespace StylePage_DimStringTest
