// The measurement point's style page on real points: markers that fix the
// label's place, the label shown or hidden, stored values outside the
// controls' ranges shown without being written, and the counter shapes in
// their listed order.

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "base/i18n/BuiltinCoreTexts.h"
#include "desktop/style/CounterShapeCombo.h"
#include "desktop/style/StyleFixture.h"
#include "desktop/style/StylePage_MeasurementPoint.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/labels/Label.h"
#include "support/TestTranslations.h"

namespace StylePage_MeasurementPointTest {

using Point = GMeasurementPoint;

class PointPage : public StyleFixture::PageTest {
 protected:
  std::shared_ptr<Point> add_point() {
    auto p = std::make_shared<Point>();
    core->add_element(p);
    p->set_point(0, GPoint(40, 40));
    settle();
    return p;
  }
  static int checked_position(StylePage_MeasurementPoint& page) {
    for (int p = 0; p < 8; ++p)
      if (page.position_button(p)->isChecked()) return p;
    return -1;
  }
  static bool positions_enabled(StylePage_MeasurementPoint& page) {
    for (int p = 0; p < 8; ++p)
      if (!page.position_button(p)->isEnabled()) return false;
    return true;
  }
};

TEST_F(PointPage, MarkersFixTheLabelsPlace) {
  struct Case {
    const char* name;
    int item;
    Point::Shape shape;
    int placement;  // afterwards
    bool buttons;
    int new_steps;
  };
  const Case cases[] = {
      {"elevation top", 5, Point::Shape_ElevationUp, Point::Placement_Bottom, false, 2},
      {"no symbol", 0, Point::Shape_NoSymbol, Point::Placement_Right, false, 1},
      {"tilt left", 7, Point::Shape_TiltLeft, Point::Placement_Top, false, 2},
      {"a dot keeps the place", 4, Point::Shape_Dot, Point::Placement_TopLeft, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = add_point();
    p->set_label_placement(c.shape == Point::Shape_Dot ? Point::Placement_TopLeft : Point::Placement_Right);
    p->set_shape(Point::Shape_Cross45);
    settle();
    StylePage_MeasurementPoint page(nullptr, p);
    ASSERT_TRUE(positions_enabled(page));
    const int32_t before = steps();
    page.marker()->setCurrentIndex(c.item);
    EXPECT_EQ(p->get_shape(), c.shape);
    EXPECT_EQ(p->get_label_placement(), c.placement);
    EXPECT_EQ(checked_position(page), c.placement);
    EXPECT_EQ(positions_enabled(page), c.buttons);
    EXPECT_EQ(steps(), before + c.new_steps);
  }
}

TEST_F(PointPage, APlaceButtonMovesTheLabel) {
  const auto p = add_point();
  StylePage_MeasurementPoint page(nullptr, p);
  page.show();
  QTest::mouseClick(page.position_button(Point::Placement_BottomLeft), Qt::LeftButton);
  EXPECT_EQ(p->get_label_placement(), Point::Placement_BottomLeft);
}

TEST_F(PointPage, HidingTheTextDisablesItsControls) {
  const auto p = add_point();
  p->set_shape(Point::Shape_Cross45);
  StylePage_MeasurementPoint page(nullptr, p);
  ASSERT_TRUE(page.show_label()->isChecked());
  page.show_label()->setChecked(false);
  EXPECT_TRUE(p->get_label(0)->is_hidden());
  EXPECT_FALSE(page.font_size()->isEnabled());
  EXPECT_FALSE(positions_enabled(page));
  page.show_label()->setChecked(true);
  EXPECT_TRUE(page.font_size()->isEnabled());
  EXPECT_TRUE(positions_enabled(page));
  // With a marker that fixes the place the buttons stay off.
  page.marker()->setCurrentIndex(0);
  page.show_label()->setChecked(false);
  page.show_label()->setChecked(true);
  EXPECT_TRUE(page.font_size()->isEnabled());
  EXPECT_FALSE(positions_enabled(page));
}

TEST_F(PointPage, StoredValuesShowWithoutBeingWritten) {
  struct Case {
    const char* name;
    Point::Shape shape;
    double magnification;
    int placement;
    int item, size, checked;
    bool buttons;
  };
  const Case cases[] = {
      {"vertical tilt left", Point::Shape_VTiltLeft, 1.0, Point::Placement_Top, -1, 100, 0, false},
      {"vertical tilt right", Point::Shape_VTiltRight, 1.0, Point::Placement_Top, -1, 100, 0, false},
      {"a tiny marker", Point::Shape_Dot, 0.07, Point::Placement_Left, 4, 10, 6, true},
      {"a place outside the eight", Point::Shape_Cross0, 1.5, 9, 2, 150, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = add_point();
    p->set_shape(c.shape);
    p->set_shape_magnification(c.magnification);
    p->set_label_placement(static_cast<Point::LabelPlacement>(c.placement));
    settle();
    const int stored_placement = p->get_label_placement();
    StylePage_MeasurementPoint page(nullptr, p);
    EXPECT_EQ(page.marker()->currentIndex(), c.item);
    EXPECT_EQ(page.marker_size()->value(), c.size);
    EXPECT_EQ(checked_position(page), stored_placement >= 0 && stored_placement < 8 ? c.checked : -1);
    EXPECT_EQ(positions_enabled(page), c.buttons);
    EXPECT_EQ(p->get_shape(), c.shape);
    EXPECT_DOUBLE_EQ(p->get_shape_magnification(), c.magnification);
    EXPECT_TRUE(core->get_undo_history().at_saved_state());
  }
  // The user's size is written as its factor.
  const auto p = add_point();
  StylePage_MeasurementPoint page(nullptr, p);
  page.marker_size()->setValue(150);
  EXPECT_DOUBLE_EQ(p->get_shape_magnification(), 1.5);
}

TEST_F(PointPage, TheCounterShapesAreListedInTheirOrder) {
  QComboBox combo;
  ComboBoxEnumMapping<GCounter::Shape> mapping(&combo);
  fill_counter_shape_combo(mapping);
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  EXPECT_EQ(items, (QStringList{"Circle", "Square", "Pentagon", "Star", "Triangle (up)", "Triangle (down)", "Dot"}));
  const GCounter::Shape order[] = {GCounter::kCircle,     GCounter::kSquare,       GCounter::kPentagon, GCounter::kStar5,
                                   GCounter::kTriangleUp, GCounter::kTriangleDown, GCounter::kDot};
  for (int i = 0; i < 7; ++i) {
    mapping.set_current_value(order[i]);
    EXPECT_EQ(combo.currentIndex(), i);
  }
}

}  // namespace StylePage_MeasurementPointTest
