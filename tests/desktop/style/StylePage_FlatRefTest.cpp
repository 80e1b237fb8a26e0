// The flat reference's style page on real references: counts shown cut
// and clamped without being written, the two lists, the border box, and the
// main and secondary colour rows through the real popup.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "base/i18n/BuiltinCoreTexts.h"
#include "desktop/style/StyleFixture.h"
#include "desktop/style/StylePage_FlatRef.h"
#include "desktop/style/StyleWidget_Color.h"
#include "desktop/widgets/ColorPad.h"
#include "desktop/widgets/ColorSelectionPopup.h"
#include "desktop/widgets/ColorStyleWidget.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "support/QtSpin.h"
#include "support/TestTranslations.h"

namespace StylePage_FlatRefTest {

using StyleFixture::choose;
using StyleFixture::offered;

class FlatRefPage : public StyleFixture::PageTest {
 protected:
  std::shared_ptr<GFlatRef> add_reference() {
    auto r = std::make_shared<GFlatRef>();
    core->add_element(r);
    r->set_point(0, GPoint(2, 30));
    r->set_point(1, GPoint(150, 30));
    settle();
    return r;
  }
};

TEST_F(FlatRefPage, ShowsItsValuesWithoutWritingThem) {
  struct Case {
    const char* name;
    double count;
    int shown;
    FlatRefLabelMode mode;
    FlatRefLabelPlacement placement;
  };
  const Case cases[] = {
      {"a fraction is cut", 2.7, 2, FlatRefLabelMode::OnlyEnd, FlatRefLabelPlacement::Below},
      {"above the box's range", 12, 10, FlatRefLabelMode::Every2nd, FlatRefLabelPlacement::AlternatingEndBelow},
      {"a whole count", 5, 5, FlatRefLabelMode::None, FlatRefLabelPlacement::Above},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = add_reference();
    r->set_subdiv_fixed_number(c.count);
    r->set_subdiv_labelmode(c.mode);
    r->set_subdiv_label_placement(c.placement);
    settle();
    const double stored = r->get_num_subdivisions();
    const int32_t before = steps();
    StylePage_FlatRef page(nullptr, r);
    EXPECT_EQ(page.subdivisions()->value(), c.shown);
    EXPECT_EQ(stored, c.count);
    EXPECT_EQ(page.display_labels()->currentIndex(), static_cast<int>(c.mode));
    EXPECT_EQ(page.label_position()->currentIndex(), static_cast<int>(c.placement));
    EXPECT_EQ(r->get_num_subdivisions(), stored);
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(core->get_undo_history().at_saved_state());
  }
}

TEST_F(FlatRefPage, TheListsAndTheBoxWriteTheirValues) {
  const auto r = add_reference();
  StylePage_FlatRef page(nullptr, r);
  QStringList items;
  for (int i = 0; i < page.label_position()->count(); ++i) items << page.label_position()->itemText(i);
  EXPECT_EQ(items, (QStringList{"Above", "Below", "Alternating, last one above", "Alternating, last one below"}));
  page.subdivisions()->setValue(7);
  EXPECT_EQ(r->get_num_subdivisions(), 7);
  EXPECT_EQ(r->get_subdivision_mode(), FlatRefSubdivisionMode::FixedNumber);
  page.display_labels()->setCurrentIndex(2);
  EXPECT_EQ(r->get_label_mode(), FlatRefLabelMode::All);
  page.label_position()->setCurrentIndex(3);
  EXPECT_EQ(r->get_label_placement(), FlatRefLabelPlacement::AlternatingEndBelow);
}

TEST_F(FlatRefPage, TheBorderBoxSwitchesBetweenTransparentAndAutomatic) {
  struct Case {
    const char* name;
    bool set;
    ElementColor border;
    bool checked;
  };
  const Case cases[] = {
      {"automatic", false, ElementColor(), true},
      {"a transparent one", true, StyleWidget_Color::transparent(), false},
      {"an opaque one", true, ElementColor::from_argb(255, 200, 10, 10), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = add_reference();
    if (c.set) r->set_border_color(c.border);
    StylePage_FlatRef page(nullptr, r);
    EXPECT_EQ(page.show_border()->isChecked(), c.checked);
  }
  const auto r = add_reference();
  r->set_border_color(ElementColor::from_argb(255, 200, 10, 10));
  StylePage_FlatRef page(nullptr, r);
  page.show_border()->setChecked(false);
  EXPECT_TRUE(r->has_border_color());
  EXPECT_EQ(r->get_border_color(), StyleWidget_Color::transparent());
  page.show_border()->setChecked(true);
  EXPECT_FALSE(r->has_border_color());  // automatic, not the red it had
}

TEST_F(FlatRefPage, TheColourRowsTakeMainAndSecondaryColours) {
  const auto r = add_reference();
  StylePage_FlatRef page(nullptr, r);
  page.show();
  EXPECT_TRUE(offered(*page.main_color()).isEmpty());
  EXPECT_EQ(offered(*page.secondary_color()), QStringList{"Automatic"});
  EXPECT_EQ(page.secondary_color()->get_shown_kind(), ColorKind_Automatic);
  EXPECT_EQ(page.secondary_color()->row()->label()->text(), "Automatic");

  // A new main colour: the automatic secondary shows its contrast colour.
  const ElementColor main = choose(*page.main_color(), nullptr);
  EXPECT_EQ(r->get_color(), main);
  EXPECT_EQ(page.secondary_color()->get_shown_color(), main.resolved(true, 0, false));

  settle();
  const ElementColor second = choose(*page.secondary_color(), nullptr);
  EXPECT_TRUE(r->has_secondary_color());
  EXPECT_EQ(r->get_secondary_color(), second);
  EXPECT_EQ(page.secondary_color()->row()->label()->text(), "");

  settle();
  const int32_t before = steps();
  choose(*page.secondary_color(), "Automatic");
  EXPECT_FALSE(r->has_secondary_color());
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(page.secondary_color()->row()->label()->text(), "Automatic");
  // Automatic again records nothing.
  settle();
  choose(*page.secondary_color(), "Automatic");
  EXPECT_TRUE(core->get_undo_history().at_saved_state());
}

}  // namespace StylePage_FlatRefTest
