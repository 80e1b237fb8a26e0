// The rounded polyline's style page on real polylines of the sub-classes
// "normal" and "rebar": the "---" items of corners that differ, which change
// nothing, "Rebar" offered to bars only, a mode without an item and an
// opacity below 32 shown unwritten, and the slider dragged as one step.

#include <QLabel>
#include <QSlider>

#include <nlohmann/json.hpp>

#include "base/json/JsonParser.h"
#include "desktop/style/StylePage_RoundedPolyline.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "StylePageFixture.h"

namespace StylePage_RoundedPolylineTest {

class RoundedPolylinePage : public StylePageFixture::StylePageFixture {
 protected:
  // A closed square of four rounded corners; rebar makes it a bar; a
  // differing_radius corner (-1: none) gets its radius label outside.
  std::shared_ptr<GRoundedPolyline> add_polyline(bool rebar, int differing_radius = -1) {
    auto p = std::make_shared<GRoundedPolyline>();
    core->add_element(p);
    if (rebar) p->set_subclass(GRoundedPolyline::SubClass_Rebar);
    p->add_corners({{GPoint(10, 10), 10, true}, {GPoint(90, 10), 10, true}, {GPoint(90, 90), 10, true},
                    {GPoint(10, 90), 10, true}},
                   true);
    if (differing_radius >= 0) {
      FileVersionInfo info;
      nlohmann::json j = p->writeJson(info, 0xFFFFFFFFu);
      j["corners"][static_cast<size_t>(differing_radius)]["radius-label-position"] = "outside-along";
      JsonParser parser(j, "polyline");
      EXPECT_TRUE(p->readJson(parser, 11, 0xFFFFFFFFu));
    }
    settle();
    return p;
  }
  static QStringList items(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  }
};

TEST_F(RoundedPolylinePage, TheItemsFollowTheSubClassAndTheCorners) {
  struct Case {
    const char* name;
    bool rebar;
    int differing;
    QStringList radius_items;
    int radius_shown;
    int side_items;
  };
  const QStringList corners = {"Do not show", "Inside", "Outside (along)", "Outside (orthogonal)"};
  const Case cases[] = {
      {"normal, corners agree", false, -1, corners, 1, 3},
      {"normal, one corner differs", false, 2, corners + QStringList{"---"}, 4, 3},
      {"rebar, corners agree", true, -1, corners, 1, 4},
      {"rebar, one corner differs", true, 0, corners + QStringList{"---"}, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = add_polyline(c.rebar, c.differing);
    const std::string before = json_of(*p);
    const int32_t history = steps();
    {
      StylePage_RoundedPolyline page(nullptr, p);
      EXPECT_EQ(items(page.radius_position()), c.radius_items);
      EXPECT_EQ(page.radius_position()->currentIndex(), c.radius_shown);
      EXPECT_EQ(items(page.edge_position()), (QStringList{"Do not show", "Along line"}));
      EXPECT_EQ(items(page.angle_position()), corners);
      EXPECT_EQ(page.side_length()->count(), c.side_items);
      if (c.rebar) EXPECT_EQ(page.side_length()->itemText(3), "Rebar");
    }
    EXPECT_EQ(steps(), history);
    EXPECT_EQ(json_of(*p), before);
  }
}

TEST_F(RoundedPolylinePage, ChoosingAPositionSetsEveryCornerAndDashesChangeNothing) {
  const auto p = add_polyline(false, 1);
  StylePage_RoundedPolyline page(nullptr, p);
  const int32_t history = steps();
  page.radius_position()->setCurrentIndex(1);  // Inside
  for (size_t i = 0; i < p->corner_count(); ++i)
    EXPECT_EQ(p->corner(static_cast<int>(i)).radius_label_position, GRoundedPolyline::Corner_Inside);
  EXPECT_EQ(steps(), history + 1);
  EXPECT_TRUE(last_step_is("rounded-polyline:radius-label", *p));
  // The "---" item stays and changes nothing.
  const std::string after = json_of(*p);
  page.radius_position()->setCurrentIndex(4);
  EXPECT_EQ(json_of(*p), after);
  EXPECT_EQ(steps(), history + 1);
  struct Case {
    const char* name;
    QComboBox* combo;
    int index;
    const char* step;
  };
  const Case cases[] = {
      {"lengths not shown", page.edge_position(), 0, "rounded-polyline:edge-label"},
      {"angles outside across", page.angle_position(), 3, "rounded-polyline:angle-label"},
      {"miter joints", page.side_length(), 2, "rounded-polyline:side-length-mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settle();
    const int32_t before = steps();
    c.combo->setCurrentIndex(c.index);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(last_step_is(c.step, *p));
  }
  EXPECT_EQ(p->get_side_length_mode(), GRoundedPolyline::Side_Miter);
  EXPECT_EQ(p->corner(0).edge_label_position, GRoundedPolyline::Edge_None);
  EXPECT_EQ(p->corner(3).angle_label_position, GRoundedPolyline::Corner_OutsideOrthogonal);
}

TEST_F(RoundedPolylinePage, StoredValuesOutsideTheControlsShowUnwritten) {
  const auto rebar = add_polyline(true);
  rebar->set_side_length_mode(GRoundedPolyline::Side_Rebar);
  rebar->set_subclass(GRoundedPolyline::SubClass_Normal);
  rebar->set_opacity(10);
  settle();
  const std::string before = json_of(*rebar);
  const int32_t history = steps();
  StylePage_RoundedPolyline page(nullptr, rebar);
  EXPECT_EQ(page.side_length()->count(), 3);
  EXPECT_EQ(page.side_length()->currentIndex(), 0);
  EXPECT_EQ(page.opacity()->value(), 32);
  EXPECT_EQ(rebar->get_opacity(), 10);
  EXPECT_EQ(json_of(*rebar), before);
  EXPECT_EQ(steps(), history);
}

TEST_F(RoundedPolylinePage, DraggingTheOpacityIsOneStep) {
  const auto p = add_polyline(false);
  StylePage_RoundedPolyline page(nullptr, p);
  page.show();
  QStringList captions;
  for (QLabel* l : page.findChildren<QLabel*>()) captions << l->text();
  EXPECT_EQ(captions, (QStringList{"Length position", "Radius position", "Angle position", "Side length", "Opacity"}));
  settle();
  const int32_t history = steps();
  ::StylePageFixture::drag_across(page.opacity());
  EXPECT_EQ(p->get_opacity(), 255);
  EXPECT_EQ(steps(), history + 1);
  EXPECT_TRUE(last_step_is("rounded-polyline:opacity", *p));
}

}  // namespace StylePage_RoundedPolylineTest
