// The style pages of the perspective line and the rectangle reference on
// real elements: what they show, that building them writes nothing, and
// each control's change as the element's merged undo step.

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "base/i18n/BuiltinCoreTexts.h"
#include "desktop/style/StyleFixture.h"
#include "desktop/style/StylePage_PerspectiveLine.h"
#include "desktop/style/StylePage_RectRef.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/labels/Label.h"
#include "support/TestTranslations.h"

namespace ReferencePagesTest {

class ReferencePages : public StyleFixture::PageTest {
 protected:
  template <typename T>
  std::shared_ptr<T> add() {
    auto e = std::make_shared<T>();
    core->add_element(e);
    settle();
    return e;
  }
};

TEST_F(ReferencePages, ThePerspectiveLinesGridBoxNeverWritesNever) {
  struct Case {
    const char* name;
    GRectRef::GridVisibility stored;
    bool checked;
  };
  const Case cases[] = {
      {"never", GRectRef::grid_never, false},
      {"if active", GRectRef::grid_if_active, false},
      {"always", GRectRef::grid_always, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto line = add<GPerspectiveLine>();
    line->set_grid_visibility(c.stored);
    settle();
    const int32_t before = steps();
    StylePage_PerspectiveLine page(nullptr, line);
    EXPECT_EQ(page.always_show_grid()->isChecked(), c.checked);
    EXPECT_EQ(line->get_grid_visibility(), c.stored);
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(core->get_undo_history().at_saved_state());
    EXPECT_TRUE(page.line_width()->isEnabled());
    EXPECT_TRUE(page.font_size()->isEnabled());
    // Toggled several times: one merged step, never "never".
    for (int i = 0; i < 3; ++i) page.always_show_grid()->toggle();
    EXPECT_EQ(line->get_grid_visibility(), c.checked ? GRectRef::grid_if_active : GRectRef::grid_always);
    EXPECT_EQ(steps(), before + 1);
    page.always_show_grid()->toggle();
    EXPECT_EQ(line->get_grid_visibility(), c.checked ? GRectRef::grid_always : GRectRef::grid_if_active);
  }
}

TEST_F(ReferencePages, TheRectangleReferencePageShowsWithoutWriting) {
  const auto ref = add<GRectRef>();
  ref->set_grid_visibility(GRectRef::grid_always);
  ref->set_h_subdivisions(4);
  ref->set_v_subdivisions(7);
  ref->set_label_placement(1);
  ref->set_show_area(true);
  settle();
  const int32_t before = steps();
  StylePage_RectRef page(nullptr, ref);
  EXPECT_TRUE(page.always_show_grid()->isChecked());
  EXPECT_EQ(page.h_subdivisions()->value(), 4);
  EXPECT_EQ(page.v_subdivisions()->value(), 7);
  EXPECT_EQ(page.text_position()->currentIndex(), 1);
  EXPECT_TRUE(page.show_area()->isChecked());
  EXPECT_EQ(page.show_side_lengths()->isChecked(), !ref->get_label(0)->is_hidden());
  EXPECT_EQ(page.text_position()->itemText(0), "Above line");
  EXPECT_EQ(page.text_position()->itemText(1), "Within line");
  EXPECT_EQ(steps(), before);
  EXPECT_TRUE(core->get_undo_history().at_saved_state());
}

TEST_F(ReferencePages, TheRectangleReferencesControlsWriteTheirValues) {
  const auto ref = add<GRectRef>();
  ref->set_grid_visibility(GRectRef::grid_always);
  settle();
  StylePage_RectRef page(nullptr, ref);
  ASSERT_EQ(page.text_position()->currentIndex(), 1);  // within the line, the default
  struct Step {
    const char* name;
    std::function<void()> act;
    std::function<bool()> holds;
  };
  const Step steps_in_turn[] = {
      {"unchecking the grid box shows it while active",
       [&] { page.always_show_grid()->setChecked(false); },
       [&] { return ref->get_grid_visibility() == GRectRef::grid_if_active; }},
      {"above the line", [&] { page.text_position()->setCurrentIndex(0); },
       [&] { return !ref->get_labels_within_line(); }},
      {"within it again", [&] { page.text_position()->setCurrentIndex(1); },
       [&] { return ref->get_labels_within_line(); }},
      {"no horizontal subdivisions", [&] { page.h_subdivisions()->setValue(0); },
       [&] { return ref->get_h_subdivisions() == 0; }},
      {"twelve vertical ones", [&] { page.v_subdivisions()->setValue(12); },
       [&] { return ref->get_v_subdivisions() == 12; }},
  };
  for (const Step& s : steps_in_turn) {
    SCOPED_TRACE(s.name);
    settle();
    s.act();
    EXPECT_TRUE(s.holds());
    EXPECT_FALSE(core->get_undo_history().at_saved_state());
  }
  // The two text positions in a row merge into one step.
  settle();
  const int32_t before = steps();
  page.text_position()->setCurrentIndex(0);
  page.text_position()->setCurrentIndex(1);
  EXPECT_EQ(steps(), before + 1);
}

TEST_F(ReferencePages, TheFontSpinnerIsEnabledWhileAnyLabelIsShown) {
  const auto ref = add<GRectRef>();
  StylePage_RectRef page(nullptr, ref);
  struct Case {
    const char* name;
    bool sides, area, enabled;
  };
  const Case cases[] = {
      {"neither", false, false, false},
      {"side lengths", true, false, true},
      {"the area", false, true, true},
      {"both", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page.show_side_lengths()->setChecked(c.sides);
    page.show_area()->setChecked(c.area);
    EXPECT_EQ(page.font_size()->isEnabled(), c.enabled);
    EXPECT_EQ(ref->get_label(0)->is_hidden(), !c.sides);
    EXPECT_EQ(ref->get_label(1)->is_hidden(), !c.sides);
    EXPECT_EQ(ref->get_label(2)->is_hidden(), !c.area);
  }
}

}  // namespace ReferencePagesTest
