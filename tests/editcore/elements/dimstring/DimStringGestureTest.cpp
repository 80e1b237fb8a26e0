// The gestures an active dimension string offers, scripted through the real
// EditCore dispatch in each edit preset: placing a marker by dragging along
// a chain, moving markers and taking them out, moving chains, and the
// double taps on chains and crossings.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "editcore/elements/dimstring/DimStringFixture.h"
#include "editcore/elements/dimstring/Interaction_Chain_MoveChain.h"
#include "editcore/elements/dimstring/Interaction_Chain_MoveMarker.h"
#include "editcore/support/TouchScript.h"

namespace dim_string_gesture_test {

using R = TouchRow;
using Spans = std::vector<std::pair<int32_t, int32_t>>;

class DimStringGesture : public DimStringFixture {
 public:
  void SetUp() override {
    DimStringFixture::SetUp();
    // One image unit is one display millimetre; the view spans x -50..50, y -40..40.
    graphics->set_mm_per_unit(1.0);
  }
  // A string along y = 0 from x = -40 to 40 with markers 1 (x -40), 3 (x 0)
  // and 2 (x 40), active and in preset.
  std::shared_ptr<OpenDimString> string_in(int preset, bool cumulative = false, bool middle = true) {
    auto s = add_string(GPoint(-40, 0), GPoint(40, 0), cumulative, middle ? std::vector<double>{0.5} : std::vector<double>{});
    s->set_marker_preset(preset);
    core->activateGElement(s->get_id());
    return s;
  }
  // A press at a, held past the double taps' press limit, then moves through
  // the points 0.05 s apart, released right after the last.
  void drag(const GPoint& a, const std::vector<GPoint>& points) {
    // The first move ends the taps that a press on a label or a chain begins.
    std::vector<TouchRow> rows{{R::down, 1, a.x, a.y, 0}, {R::move, 1, a.x + 4.5, a.y, 0.25}};
    double t = 0.25;
    for (const GPoint& p : points) rows.push_back({R::move, 1, p.x, p.y, t += 0.05});
    rows.push_back({R::up, 1, points.back().x, points.back().y, t + 0.01});
    play(*core, graphics.get(), rows);
  }
  void double_tap(const GPoint& p) {
    play(*core, graphics.get(),
         {{R::down, 1, p.x, p.y, 10}, {R::up, 1, p.x, p.y, 10.1}, {R::down, 1, p.x, p.y, 10.2},
          {R::up, 1, p.x, p.y, 10.3}});
  }
  static std::vector<double> positions(const GDimString& s) {
    std::vector<double> out;
    for (const auto& m : s.get_markers()) out.push_back(m.position);
    return out;
  }
};

TEST_F(DimStringGesture, PlacingAMarkerByDraggingAlongAChain) {
  const struct {
    const char* name;
    std::vector<GPoint> path;
    std::vector<int32_t> markers;  // in their order afterwards
    int new_steps;
  } cases[] = {
      {"placed with the first move and moved once more: two steps", {{-22, 1}, {-20, 2}}, {1, 4, 3, 2}, 2},
      {"pulled more than 5 mm off every chain it is gone", {{-22, 1}, {-22, 12}}, {1, 3, 2}, 2},
      {"brought back within 5 mm it is a new marker", {{-22, 1}, {-22, 12}, {-20, 2}}, {1, 5, 3, 2}, 3},
      {"released while off, the marker placed last is gone", {{-22, 1}, {-20, 2}, {-20, 12}}, {1, 3, 2}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto s = string_in(0);
    const int before = steps();
    drag(GPoint(-25, 1), c.path);
    EXPECT_EQ(marker_ids(*s), c.markers);
    if (c.markers.size() == 4) EXPECT_DOUBLE_EQ(s->get_markers()[1].position, 0.25);
    EXPECT_EQ(steps(), before + c.new_steps);
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
    core.reset();
  }
}

TEST_F(DimStringGesture, ATapOnAChainPlacesNoMarker) {
  auto s = string_in(0);
  const int before = steps();
  play(*core, graphics.get(), {{R::down, 1, -25, 1, 0}, {R::up, 1, -25, 1, 0.1}});
  EXPECT_EQ(marker_ids(*s), (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(steps(), before);
}

TEST_F(DimStringGesture, DraggingTheMiddleMarker) {
  const struct {
    const char* name;
    int preset;
    std::vector<GPoint> path;
    std::vector<int32_t> markers;
    std::vector<double> positions;
    Spans spans;
  } cases[] = {
      {"preset 0 moves it along the chain", 0, {{10, -8}, {12, -8}}, {1, 3, 2}, {0, 0.65, 1}, {{1, 3}, {3, 2}}},
      {"taken out and brought back, its segments come back", 0, {{10, -8}, {10, -25}, {12, -8}},
       {1, 3, 2}, {0, 0.65, 1}, {{1, 3}, {3, 2}}},
      {"released while out it is erased", 0, {{10, -8}, {10, -25}}, {1, 2}, {0, 1}, {{1, 2}}},
      {"preset 1 never takes it out", 1, {{10, -8}, {12, -25}}, {1, 3, 2}, {0, 0.65, 1}, {{1, 3}, {3, 2}}},
      {"preset 2 offers no marker drag", 2, {{10, -8}, {12, -25}}, {1, 3, 2}, {0, 0.5, 1}, {{1, 3}, {3, 2}}},
      {"preset 3 offers no marker drag", 3, {{10, -8}, {12, -25}}, {1, 3, 2}, {0, 0.5, 1}, {{1, 3}, {3, 2}}},
      {"preset 4 offers no marker drag", 4, {{10, -8}, {12, -25}}, {1, 3, 2}, {0, 0.5, 1}, {{1, 3}, {3, 2}}},
      {"preset 5 offers no marker drag", 5, {{10, -8}, {12, -25}}, {1, 3, 2}, {0, 0.5, 1}, {{1, 3}, {3, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto s = string_in(c.preset);
    const std::vector<int32_t> segments = segment_ids(*s);
    const int before = steps();
    drag(GPoint(0.5, -8), c.path);
    EXPECT_EQ(marker_ids(*s), c.markers);
    EXPECT_EQ(positions(*s), c.positions);
    EXPECT_EQ(spans(*s), c.spans);
    if (c.spans.size() == 2) EXPECT_EQ(segment_ids(*s), segments);
    // A drag that changes anything is one step.
    EXPECT_EQ(steps(), before + (c.positions[1] == 0.5 ? 0 : 1));
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
    if (c.preset == 0) {
      // The magnifier of the drag opened on the interaction and closed.
      ASSERT_FALSE(ui.interaction_magnifiers.empty());
      EXPECT_EQ(ui.magnifiers_closed.back(), std::make_pair(9, 0));
    }
    core.reset();
  }
}

TEST_F(DimStringGesture, AMarkerEndingTheOnlySegmentOfAChainIsNeverTakenOut) {
  auto s = string_in(0, false, false);
  drag(GPoint(40.5, -8), {{30, -8}, {30, -30}});
  EXPECT_EQ(marker_ids(*s), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(spans(*s), (Spans{{1, 2}}));
}

TEST_F(DimStringGesture, AChainDragIsOneMergedStep) {
  auto s = string_in(3);
  const int before = steps();
  drag(GPoint(-20, 1), {{-20, 6}, {-20, 10}, {-20, 15}});
  EXPECT_DOUBLE_EQ(s->get_chains()[0].distance_to_base, 15);
  EXPECT_EQ(steps(), before + 1);
  // In the other presets the chain stays.
  for (int preset : {0, 1, 2, 4, 5}) {
    SCOPED_TRACE(preset);
    s->set_marker_preset(preset);
    drag(GPoint(-20, 16), {{-20, 20}, {-20, 25}});
    EXPECT_DOUBLE_EQ(s->get_chains()[0].distance_to_base, 15);
  }
}

TEST_F(DimStringGesture, DoubleTaps) {
  const struct {
    const char* name;
    int preset;
    bool cumulative;
    GPoint at;
    Spans spans;
  } cases[] = {
      {"on a segment takes it out", 2, false, {-20, 0.5}, {{3, 2}}},
      {"on a crossing joins the segments there", 2, false, {0.5, 0.5}, {{1, 2}}},
      // Empty: the segments stay as they were.
      {"on a cumulative chain toggles no segment", 2, true, {-20, 0.5}, {}},
      {"beside the base line toggles nothing", 2, false, {-45, 0.5}, {}},
      {"in the set-values preset nothing", 4, false, {-20, 0.5}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto s = string_in(c.preset, c.cumulative);
    render(*s, *graphics);  // the crossings of the last render
    const Spans before = spans(*s);
    double_tap(c.at);
    EXPECT_EQ(spans(*s), c.spans.empty() ? before : c.spans);
    core.reset();
  }
}

TEST_F(DimStringGesture, HitTestsOfMarkersAndChainsThatAreGoneNeverHit) {
  auto s = string_in(0);
  const auto markers = s->get_markers();
  const auto chains = s->get_chains();
  const std::shared_ptr<Interaction_Chain_MoveMarker> marker_drag = markers[1].move_interaction;
  const std::shared_ptr<Interaction_Chain_MoveChain> chain_drag = chains[0].move_interaction;
  EXPECT_LE(marker_drag->hit_test(GPoint(0, -8), graphics.get()), 1);
  EXPECT_LE(chain_drag->hit_test(GPoint(-20, 1), graphics.get()), 1);
  s->removeMarker(markers[1].id);
  s->purge_removed();
  EXPECT_EQ(marker_drag->hit_test(GPoint(0, -8), graphics.get()), std::numeric_limits<double>::max());
  // A second chain, then the first one's only segment taken out.
  s->add_chain(false);
  auto position = std::make_shared<DoubleClickPosition_Segment>();
  position->chain_id = chains[0].id;
  position->from_marker = 1;
  position->to_marker = 2;
  position->position = 0.5;
  s->toggle_segment(position);
  ASSERT_EQ(s->get_chains().size(), 1u);
  EXPECT_NE(s->get_chains()[0].id, chains[0].id);
  EXPECT_EQ(chain_drag->hit_test(GPoint(-20, 1), graphics.get()), std::numeric_limits<double>::max());
}

}  // namespace dim_string_gesture_test
