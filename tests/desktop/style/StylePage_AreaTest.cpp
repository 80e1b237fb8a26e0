// The area's style page on real areas: the edge-label combo with its
// "Custom" that changes nothing, the edges font size in grey over edge
// labels that differ and disabled while every one is hidden, the label
// boxes, and the fill row with its kinds and the opacity slider; building
// a page records nothing, each change is one named step.

#include <QCheckBox>
#include <QLabel>

#include "desktop/style/EnumComboBox_Area_LabelPlacement.h"
#include "desktop/style/StylePage_Area.h"
#include "desktop/style/StyleWidget_Color_Interface_FillColor.h"
#include "desktop/style/StyleWidget_LineWidth.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/labels/Label_Dimension.h"
#include "StylePageFixture.h"

namespace StylePage_AreaTest {

// An edge label's font magnification and whether it is shown.
struct Edge {
  double magnification;
  bool shown;
};

class AreaPage : public StylePageFixture::StylePageFixture {
 protected:
  // An area of one edge a corner (none: an area without border edges).
  std::shared_ptr<GArea> add_area(const std::vector<Edge>& edges) {
    auto a = std::make_shared<GArea>();
    core->add_element(a);
    std::vector<GPoint> corners;
    for (size_t i = 0; i < edges.size(); ++i)
      corners.emplace_back(100 + 80 * std::cos(i * 6.283 / edges.size()), 100 + 80 * std::sin(i * 6.283 / edges.size()));
    if (!corners.empty()) a->set_border_points(corners);
    const auto points = a->get_ctrl_points();
    for (size_t i = 0; i < points.size(); ++i) {
      points[i].edge_label->set_font_magnification(edges[i].magnification);
      points[i].edge_label->set_hidden(!edges[i].shown);
    }
    settle();
    return a;
  }
  std::vector<int> ids(const GArea& a) const {
    std::vector<int> out;
    for (const auto& p : a.get_ctrl_points()) out.push_back(p.id);
    return out;
  }
};

const std::vector<Edge> kMixed = {{1.0, true}, {1.0, false}, {1.0, true}};

TEST_F(AreaPage, BuildingShowsTheAreaWithoutWriting) {
  struct Case {
    const char* name;
    std::vector<Edge> edges;
    int combo;          // index shown
    bool font_enabled;  // the edges font size spinner
    int font_percent;
    bool grey;
  };
  const Case cases[] = {
      {"every edge label shown", {{1.0, true}, {1.0, true}, {1.0, true}}, 2, true, 100, false},
      {"some shown, some hidden", kMixed, 1, true, 100, false},
      {"every edge label hidden", {{1.0, false}, {1.0, false}, {1.0, false}}, 0, false, 100, false},
      {"shown labels 0.8, 1.0, 1.6", {{0.8, true}, {1.6, true}, {1.0, true}, {2.0, false}}, 1, true, 100, true},
      {"shown labels 0.8, 1.2", {{0.8, true}, {1.2, true}, {3.0, false}}, 1, true, 100, true},
      {"shown labels all 1.5", {{1.5, true}, {1.5, true}, {0.5, false}}, 1, true, 150, false},
      {"no border edges", {}, 2, true, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = add_area(c.edges);
    const std::string before = json_of(*a);
    const int32_t history = steps();
    {
      StylePage_Area page(nullptr, a);
      EXPECT_EQ(page.edge_labels()->currentIndex(), c.combo);
      EXPECT_EQ(page.edge_font_size()->isEnabled(), c.font_enabled);
      EXPECT_EQ(page.edge_font_size()->value(), c.font_percent);
      EXPECT_EQ(page.edge_font_size()->is_grey(), c.grey);
      EXPECT_TRUE(page.show_area()->isChecked());
      EXPECT_TRUE(page.show_perimeter()->isChecked());
      EXPECT_EQ(page.fill_opacity()->isEnabled(), !a->get_fill_color().is_empty());
      EXPECT_EQ(page.fill_opacity()->value(), a->get_fill_transparency());
    }
    EXPECT_EQ(steps(), history);
    EXPECT_TRUE(core->get_undo_history().at_saved_state());
    EXPECT_EQ(json_of(*a), before);
  }
}

TEST_F(AreaPage, CaptionsAndItemsAreThePagesTexts) {
  const auto a = add_area(kMixed);
  StylePage_Area page(nullptr, a);
  QStringList captions;
  for (QLabel* l : page.findChildren<QLabel*>())
    if (l->parent() == &page) captions << l->text();
  EXPECT_EQ(captions, (QStringList{"Show edge lengths", "Edges font size", "Line width", "Fill color", "Fill opacity"}));
  EXPECT_EQ(page.show_area()->text(), "Show area");
  EXPECT_EQ(page.show_perimeter()->text(), "Show perimeter");
  QStringList items;
  for (int i = 0; i < page.edge_labels()->count(); ++i) items << page.edge_labels()->itemText(i);
  EXPECT_EQ(items, (QStringList{"None", "Custom", "All"}));
}

TEST_F(AreaPage, TheEdgeLabelComboShowsOrHidesEveryEdge) {
  struct Case {
    const char* name;
    std::vector<Edge> edges;
    int chosen;
    int steps_added;
    bool shown_after;     // every edge label, for a step; unchanged otherwise
    bool font_enabled;    // right after the choice
  };
  const Case cases[] = {
      {"None hides every edge label", kMixed, 0, 1, false, false},
      {"All shows every edge label", kMixed, 2, 1, true, true},
      {"All on hidden labels enables the font size", {{1.0, false}, {1.0, false}, {1.0, false}}, 2, 1, true, true},
      {"Custom changes nothing", {{1.0, true}, {1.0, true}, {1.0, true}}, 1, 0, true, true},
      {"the item shown changes nothing", kMixed, 1, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = add_area(c.edges);
    const std::string before = json_of(*a);
    StylePage_Area page(nullptr, a);
    const int32_t history = steps();
    page.edge_labels()->setCurrentIndex(c.chosen);
    EXPECT_EQ(steps(), history + c.steps_added);
    EXPECT_EQ(page.edge_font_size()->isEnabled(), c.font_enabled);
    if (c.steps_added == 0) {
      EXPECT_EQ(json_of(*a), before);
      continue;
    }
    EXPECT_TRUE(last_step_is("area:show-edge-labels", *a));
    for (const auto& p : a->get_ctrl_points()) EXPECT_EQ(!p.edge_label->is_hidden(), c.shown_after);
    EXPECT_EQ(page.edge_labels()->currentIndex(), c.chosen);
  }
  // Edges added after "None" get hidden labels.
  const auto a = add_area(kMixed);
  StylePage_Area page(nullptr, a);
  page.edge_labels()->setCurrentIndex(0);
  const int added = a->insert_point(ids(*a).front(), GPoint(300, 300));
  ASSERT_GE(added, 0);
  EXPECT_TRUE(a->get_edge_label(added)->is_hidden());
  EXPECT_EQ(page.edge_labels()->currentIndex(), 0);
}

TEST_F(AreaPage, EdgeLabelsToggledOnTheCanvasReachTheCombo) {
  // An area showing every label switches to "Custom" at once.
  const auto all = add_area({{1.0, true}, {1.0, true}, {1.0, true}});
  StylePage_Area page(nullptr, all);
  all->toggle_edge_label(ids(*all).front());
  EXPECT_EQ(page.edge_labels()->currentIndex(), 1);
  // With every label hidden the spinner is disabled until one is shown.
  const auto hidden = add_area({{1.0, false}, {1.0, false}, {1.0, false}});
  StylePage_Area other(nullptr, hidden);
  EXPECT_FALSE(other.edge_font_size()->isEnabled());
  hidden->toggle_edge_label(ids(*hidden).back());
  EXPECT_TRUE(other.edge_font_size()->isEnabled());
  EXPECT_EQ(other.edge_labels()->currentIndex(), 1);
}

TEST_F(AreaPage, TheEdgesFontSizeSetsEveryEdgeLabelAsOneStep) {
  const auto a = add_area({{0.8, true}, {1.2, true}, {3.0, false}});
  StylePage_Area page(nullptr, a);
  page.show();
  const int32_t history = steps();
  EXPECT_TRUE(page.edge_font_size()->is_grey());
  QLineEdit* edit = page.edge_font_size()->findChild<QLineEdit*>();
  edit->selectAll();
  QTest::keyClicks(edit, "150");
  QTest::keyClick(edit, Qt::Key_Return);
  for (const auto& p : a->get_ctrl_points()) EXPECT_NEAR(p.edge_label->get_font_magnification(), 1.5, 1e-6);
  EXPECT_FALSE(page.edge_font_size()->is_grey());
  EXPECT_TRUE(last_step_is("area:edge-font-magnification", *a));
  EXPECT_EQ(steps(), history + 1);
  // Repeated arrow keys merge into that step.
  key_into(page.edge_font_size(), Qt::Key_Up);
  key_into(page.edge_font_size(), Qt::Key_Up);
  EXPECT_EQ(steps(), history + 1);
  EXPECT_NEAR(a->get_ctrl_points().front().edge_label->get_font_magnification(), 1.6, 1e-6);
}

TEST_F(AreaPage, TheLabelBoxesHideTheAreaAndPerimeterLabels) {
  struct Case {
    const char* name;
    QCheckBox* (StylePage_Area::*box)() const;
    std::shared_ptr<Label_Dimension> (GArea::*label)() const;
    const char* step;
  };
  const Case cases[] = {
      {"Show area", &StylePage_Area::show_area, &GArea::get_area_label, "area:show-area"},
      {"Show perimeter", &StylePage_Area::show_perimeter, &GArea::get_perimeter_label, "area:show-perimeter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto a = add_area(kMixed);
    const std::string before = json_of(*a);
    StylePage_Area page(nullptr, a);
    page.show();
    const int32_t history = steps();
    QTest::keyClick((page.*c.box)(), Qt::Key_Space);
    EXPECT_TRUE(((*a).*c.label)()->is_hidden());
    EXPECT_EQ(steps(), history + 1);
    EXPECT_TRUE(last_step_is(c.step, *a));
    const auto restored = std::dynamic_pointer_cast<GArea>(undo(*a));
    ASSERT_TRUE(restored);
    EXPECT_EQ(json_of(*restored), before);
  }
}

TEST_F(AreaPage, TheFillRowChoosesItsKinds) {
  const auto a = add_area(kMixed);
  a->set_fill_color(FillColorMode::custom, ElementColor::from_rgba(10, 200, 30, 255));
  a->set_fill_transparency(120);
  settle();
  StylePage_Area page(nullptr, a);
  page.show();
  EXPECT_EQ(page.fill_color()->get_extras(), static_cast<uint32_t>(ColorExtra_Transparent | ColorExtra_MasterColor));
  EXPECT_EQ(page.fill_color()->get_shown_kind(), ColorKind_Custom);
  EXPECT_EQ(page.fill_opacity()->value(), 120);
  // "Transparent" stores the empty colour and disables the slider at once; its byte stays.
  ::StylePageFixture::choose_color(*page.fill_color(), "Transparent");
  EXPECT_TRUE(a->get_fill_color().is_empty());
  EXPECT_EQ(a->get_fill_color_mode(), FillColorMode::custom);
  EXPECT_FALSE(page.fill_opacity()->isEnabled());
  EXPECT_EQ(a->get_fill_transparency(), 120);
  EXPECT_TRUE(last_step_is("elem:fill-color", *a));
  // A palette colour enables it again.
  const ElementColor picked = ::StylePageFixture::choose_color(*page.fill_color(), nullptr, 3);
  EXPECT_EQ(a->get_fill_color(), picked);
  EXPECT_TRUE(page.fill_opacity()->isEnabled());
  // "Master color" takes the line colour and follows later line colour changes.
  settle();
  ::StylePageFixture::choose_color(*page.fill_color(), "Master color");
  EXPECT_EQ(a->get_fill_color_mode(), FillColorMode::master);
  EXPECT_EQ(a->get_fill_color(), a->get_color());
  EXPECT_EQ(page.fill_color()->get_shown_kind(), ColorKind_MasterColor);
  EXPECT_TRUE(last_step_is("elem:fill-color", *a));
  const ElementColor line = ElementColor::from_index(4);
  a->set_color(line);
  EXPECT_EQ(a->get_fill_color(), line);
  EXPECT_EQ(page.fill_color()->get_shown_color(), line);
}

TEST_F(AreaPage, AFullyTransparentFillDisablesTheSliderAndKeepsItsByte) {
  const auto a = add_area(kMixed);
  a->set_fill_color(FillColorMode::custom, ElementColor::from_rgba(10, 200, 30, 0));
  a->set_fill_transparency(77);
  settle();
  StylePage_Area page(nullptr, a);
  EXPECT_FALSE(page.fill_opacity()->isEnabled());
  EXPECT_EQ(page.fill_opacity()->value(), 77);
  EXPECT_EQ(a->get_fill_transparency(), 77);
  EXPECT_TRUE(core->get_undo_history().at_saved_state());
}

TEST_F(AreaPage, DraggingTheOpacitySliderAcrossIsOneStep) {
  const auto a = add_area(kMixed);
  a->set_fill_color(FillColorMode::custom, ElementColor::from_rgba(10, 200, 30, 255));
  settle();
  StylePage_Area page(nullptr, a);
  page.show();
  const int32_t history = steps();
  ::StylePageFixture::drag_across(page.fill_opacity());
  EXPECT_EQ(page.fill_opacity()->value(), 255);
  EXPECT_EQ(a->get_fill_transparency(), 255);
  EXPECT_EQ(steps(), history + 1);
  EXPECT_TRUE(last_step_is("elem:fill-color", *a));
}

TEST_F(AreaPage, APageWithoutAreaOrWhoseAreaLeftChangesNoDocument) {
  StylePage_Area empty(nullptr, nullptr);
  EXPECT_FALSE(empty.edge_labels()->isEnabled());
  EXPECT_FALSE(empty.fill_opacity()->isEnabled());
  empty.edge_labels()->setCurrentIndex(0);
  const auto a = add_area(kMixed);
  StylePage_Area page(nullptr, a);
  core->remove_element(a);
  settle();
  const int32_t history = steps();
  page.edge_labels()->setCurrentIndex(0);
  page.fill_opacity()->setValue(3);
  EXPECT_EQ(steps(), history);
}

}  // namespace StylePage_AreaTest
