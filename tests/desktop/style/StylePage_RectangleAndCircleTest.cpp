// The rectangle's and the circle's style pages on real elements: each label
// box with its step, the font size enabled while a box is checked, and the
// opacity slider disabled for a fill that cannot be seen; building records
// nothing and a slider drag is one step.

#include <QCheckBox>
#include <QLabel>

#include "desktop/style/StylePage_Circle.h"
#include "desktop/style/StylePage_Rectangle.h"
#include "desktop/style/StyleWidget_Color.h"
#include "desktop/style/StyleWidget_FontMagnification.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/labels/Label_Dimension.h"
#include "StylePageFixture.h"

namespace StylePage_RectangleAndCircleTest {

class LabelsAndFillPages : public StylePageFixture::StylePageFixture {
 protected:
  std::shared_ptr<GRectangle> add_rectangle(const std::vector<bool>& shown) {
    auto r = std::make_shared<GRectangle>();
    core->add_element(r);
    r->set_geometry(GPoint(10, 20), GPoint(300, 125), 0);
    r->set_show_edge_lengths(shown[0]);
    r->set_show_area(shown[1]);
    r->set_show_circumference(shown[2]);
    r->set_fill_color(FillColorMode::custom, ElementColor::from_rgba(20, 40, 200, 255));
    r->set_fill_transparency(100);
    settle();
    return r;
  }
  std::shared_ptr<GCircle> add_circle(const std::vector<bool>& shown, const ElementColor& fill, uint8_t byte) {
    auto c = std::make_shared<GCircle>();
    core->add_element(c);
    c->set_show_radius(shown[0]);
    c->set_show_diameter(shown[1]);
    c->set_show_circumference(shown[2]);
    c->set_show_angle(shown[3]);
    c->set_show_area(shown[4]);
    c->set_fill_color(FillColorMode::custom, fill);
    c->set_fill_transparency(byte);
    settle();
    return c;
  }
  static std::vector<bool> checked(const StylePage_LabelsAndFill& page) {
    std::vector<bool> out;
    for (QCheckBox* b : page.label_boxes()) out.push_back(b->isChecked());
    return out;
  }
};

const ElementColor kOpaque = ElementColor::from_rgba(20, 200, 40, 255);

TEST_F(LabelsAndFillPages, TheRectangleBoxesShowAndSetTheirLabels) {
  struct Case {
    const char* name;
    std::vector<bool> shown;
    int box;
    const char* step;
    bool font_enabled_after;
  };
  const Case cases[] = {
      {"all hidden, checking side lengths", {false, false, false}, StylePage_Rectangle::SideLengths,
       "rectangle:show-edge-lengths", true},
      {"all hidden, checking area", {false, false, false}, StylePage_Rectangle::Area, "rectangle:show-area", true},
      {"only the perimeter, unchecking it", {false, false, true}, StylePage_Rectangle::Perimeter,
       "rectangle:show-circumference", false},
      {"all shown, unchecking side lengths", {true, true, true}, StylePage_Rectangle::SideLengths,
       "rectangle:show-edge-lengths", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = add_rectangle(c.shown);
    const std::string before = json_of(*r);
    const int32_t history = steps();
    StylePage_Rectangle page(nullptr, r);
    EXPECT_EQ(checked(page), c.shown);
    EXPECT_EQ(page.font_size()->isEnabled(), c.shown[0] || c.shown[1] || c.shown[2]);
    EXPECT_EQ(steps(), history);
    EXPECT_EQ(json_of(*r), before);
    page.show();
    QTest::keyClick(page.label_boxes()[static_cast<size_t>(c.box)], Qt::Key_Space);
    EXPECT_EQ(steps(), history + 1);
    EXPECT_TRUE(last_step_is(c.step, *r));
    EXPECT_EQ(page.font_size()->isEnabled(), c.font_enabled_after);
    const bool now = !c.shown[static_cast<size_t>(c.box)];
    if (c.box == StylePage_Rectangle::SideLengths) {
      EXPECT_EQ(!r->get_label_dimension(0)->is_hidden(), now);
      EXPECT_EQ(!r->get_label_dimension(1)->is_hidden(), now);
    } else {
      EXPECT_EQ(!r->get_label_dimension(c.box + 1)->is_hidden(), now);
    }
  }
}

TEST_F(LabelsAndFillPages, TheSideLengthBoxFollowsTheFirstSide) {
  const auto r = add_rectangle({true, true, true});
  r->get_label_dimension(0)->set_hidden(true);
  settle();
  StylePage_Rectangle page(nullptr, r);
  EXPECT_FALSE(page.label_boxes()[StylePage_Rectangle::SideLengths]->isChecked());
  page.show();
  QTest::keyClick(page.label_boxes()[StylePage_Rectangle::SideLengths], Qt::Key_Space);
  EXPECT_FALSE(r->get_label_dimension(0)->is_hidden());
  EXPECT_FALSE(r->get_label_dimension(1)->is_hidden());
}

TEST_F(LabelsAndFillPages, TheCircleBoxesAndTheFontSize) {
  struct Case {
    const char* name;
    std::vector<bool> shown;
    int box;
    const char* step;
    bool font_enabled_after;
  };
  const Case cases[] = {
      {"only the radius, unchecking it", {true, false, false, false, false}, StylePage_Circle::Radius,
       "circle:show-radius", false},
      {"radius and diameter, unchecking the radius", {true, true, false, false, false}, StylePage_Circle::Radius,
       "circle:show-radius", true},
      {"no label, checking the area", {false, false, false, false, false}, StylePage_Circle::Area, "circle:show-area",
       true},
      {"no label, checking the angle", {false, false, false, false, false}, StylePage_Circle::Angle,
       "circle:show-angle", true},
      {"circumference only, unchecking it", {false, false, true, false, false}, StylePage_Circle::Circumference,
       "circle:show-circumference", false},
      {"no label, checking the diameter", {false, false, false, false, false}, StylePage_Circle::Diameter,
       "circle:show-diameter", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto circle = add_circle(c.shown, kOpaque, 60);
    const std::string before = json_of(*circle);
    const int32_t history = steps();
    StylePage_Circle page(nullptr, circle);
    EXPECT_EQ(checked(page), c.shown);
    bool any = false;
    for (bool s : c.shown) any = any || s;
    EXPECT_EQ(page.font_size()->isEnabled(), any);
    EXPECT_EQ(steps(), history);
    EXPECT_EQ(json_of(*circle), before);
    page.show();
    QTest::keyClick(page.label_boxes()[static_cast<size_t>(c.box)], Qt::Key_Space);
    EXPECT_EQ(steps(), history + 1);
    EXPECT_TRUE(last_step_is(c.step, *circle));
    EXPECT_EQ(page.font_size()->isEnabled(), c.font_enabled_after);
  }
}

TEST_F(LabelsAndFillPages, TheOpacitySliderFollowsTheFill) {
  struct Case {
    const char* name;
    ElementColor fill;
    uint8_t byte;
    bool enabled;
  };
  const Case cases[] = {
      {"an opaque colour", kOpaque, 60, true},
      {"a palette colour", ElementColor::from_index(2), 200, true},
      {"a transparent colour, its byte stored", ElementColor::from_rgba(20, 200, 40, 0), 140, false},
      {"the empty colour", ElementColor::from_rgba(0, 0, 0, 0), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto circle = add_circle({true, false, false, false, false}, c.fill, c.byte);
    const int32_t history = steps();
    StylePage_Circle page(nullptr, circle);
    EXPECT_EQ(page.fill_opacity()->isEnabled(), c.enabled);
    EXPECT_EQ(page.fill_opacity()->value(), c.byte);
    EXPECT_EQ(circle->get_fill_transparency(), c.byte);
    EXPECT_EQ(steps(), history);
  }
  // Transparent disables the slider at once, an opaque colour enables it again.
  const auto r = add_rectangle({true, true, true});
  StylePage_Rectangle page(nullptr, r);
  page.show();
  EXPECT_TRUE(page.fill_opacity()->isEnabled());
  ::StylePageFixture::choose_color(*page.fill_color(), "Transparent");
  EXPECT_FALSE(page.fill_opacity()->isEnabled());
  EXPECT_EQ(r->get_fill_transparency(), 100);
  ::StylePageFixture::choose_color(*page.fill_color(), nullptr, 2);
  EXPECT_TRUE(page.fill_opacity()->isEnabled());
  // One drag from end to end is one step.
  settle();
  const int32_t history = steps();
  ::StylePageFixture::drag_across(page.fill_opacity());
  EXPECT_EQ(r->get_fill_transparency(), 255);
  EXPECT_EQ(steps(), history + 1);
  EXPECT_TRUE(last_step_is("elem:fill-color", *r));
}

TEST_F(LabelsAndFillPages, CaptionsAreThePagesTexts) {
  const auto r = add_rectangle({true, true, true});
  StylePage_Rectangle rectangle(nullptr, r);
  const auto circle = add_circle({true, true, true, true, true}, kOpaque, 80);
  StylePage_Circle round(nullptr, circle);
  auto texts = [](const StylePage_LabelsAndFill& page) {
    QStringList out;
    for (QCheckBox* b : page.label_boxes()) out << b->text();
    for (QLabel* l : page.findChildren<QLabel*>())
      if (l->parent() == &page) out << l->text();
    return out;
  };
  const QStringList rows = {"Line width", "Font size", "Fill color", "Fill opacity"};
  EXPECT_EQ(texts(rectangle), QStringList({"Show side lengths", "Show area", "Show perimeter"}) + rows);
  EXPECT_EQ(texts(round),
            QStringList({"Show radius", "Show diameter", "Show circumference", "Show angle", "Show area"}) + rows);
  EXPECT_EQ(rectangle.line_width()->minimum(), 1);
  EXPECT_EQ(round.font_size()->minimum(), 5);
}

}  // namespace StylePage_RectangleAndCircleTest
