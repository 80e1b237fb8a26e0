// The results list's style page on a real list: the symbols box in one named
// step, the background row with its automatic contrast colour, transparent
// and automatic as two steps that undo back, and no master colour offered.

#include <QCheckBox>
#include <QLabel>

#include "desktop/style/StylePage_ResultsList.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "StylePageFixture.h"

namespace StylePage_ResultsListTest {

class ResultsListPage : public StylePageFixture::StylePageFixture {
 protected:
  std::shared_ptr<GResultsList> add_list() {
    auto list = std::make_shared<GResultsList>();
    core->add_element(list);
    list->set_point(0, GPoint(40, 40));
    settle();
    return list;
  }
};

TEST_F(ResultsListPage, BuildingShowsTheListWithoutWriting) {
  const auto list = add_list();
  const std::string before = json_of(*list);
  const int32_t history = steps();
  {
    StylePage_ResultsList page(nullptr, list);
    EXPECT_EQ(page.show_symbols()->text(), "Show counter symbols");
    QStringList captions;
    for (QLabel* l : page.findChildren<QLabel*>())
      if (l->parent() == &page) captions << l->text();
    EXPECT_EQ(captions, (QStringList{"Font size", "Line width", "Background color"}));
    EXPECT_TRUE(page.show_symbols()->isChecked());
    EXPECT_EQ(page.line_width()->value(), 100);
    EXPECT_EQ(page.background()->get_shown_kind(), ColorKind_Automatic);
    EXPECT_EQ(page.background()->get_shown_color(), list->get_background_color());
    EXPECT_TRUE(::StylePageFixture::offered_extras(*page.background()).contains("Transparent"));
    EXPECT_FALSE(::StylePageFixture::offered_extras(*page.background()).contains("Master color"));
  }
  EXPECT_EQ(steps(), history);
  EXPECT_EQ(json_of(*list), before);
}

TEST_F(ResultsListPage, TheAutomaticBackgroundFollowsTheListColour) {
  const auto list = add_list();
  StylePage_ResultsList page(nullptr, list);
  const ElementColor before = page.background()->get_shown_color();
  // A palette colour whose contrast colour differs from the shown one.
  int other = 1;
  while (other < ElementColor::indexed_color_count() && ElementColor::from_index(other).resolved(true, 0, false) == before)
    ++other;
  ASSERT_LT(other, ElementColor::indexed_color_count());
  list->set_color(ElementColor::from_index(other));
  EXPECT_EQ(page.background()->get_shown_color(), list->get_background_color());
  EXPECT_NE(page.background()->get_shown_color(), before);
  EXPECT_EQ(page.background()->get_shown_kind(), ColorKind_Automatic);
}

TEST_F(ResultsListPage, TransparentThenAutomaticAreTwoStepsThatUndoBack) {
  const auto list = add_list();
  const std::string before = json_of(*list);
  StylePage_ResultsList page(nullptr, list);
  page.show();
  const int32_t history = steps();
  ::StylePageFixture::choose_color(*page.background(), "Transparent");
  EXPECT_TRUE(list->has_explicit_background_color());
  EXPECT_TRUE(list->get_background_color().is_empty());
  EXPECT_TRUE(last_step_is("results-list:background-color", *list));
  ::StylePageFixture::choose_color(*page.background(), "Automatic");
  EXPECT_FALSE(list->has_explicit_background_color());
  EXPECT_TRUE(last_step_is("results-list:auto-background-color", *list));
  EXPECT_EQ(steps(), history + 2);
  // Automatic again records nothing.
  ::StylePageFixture::choose_color(*page.background(), "Automatic");
  EXPECT_EQ(steps(), history + 2);
  const auto once = undo(*list);
  ASSERT_TRUE(once);
  const auto twice = undo(*once);
  ASSERT_TRUE(twice);
  EXPECT_EQ(json_of(*twice), before);
}

TEST_F(ResultsListPage, UncheckingTheSymbolsIsOneStep) {
  const auto list = add_list();
  StylePage_ResultsList page(nullptr, list);
  page.show();
  const int32_t history = steps();
  QTest::keyClick(page.show_symbols(), Qt::Key_Space);
  EXPECT_FALSE(list->get_show_symbols());
  EXPECT_EQ(steps(), history + 1);
  EXPECT_TRUE(last_step_is("results-list:show-symbols", *list));
}

}  // namespace StylePage_ResultsListTest
