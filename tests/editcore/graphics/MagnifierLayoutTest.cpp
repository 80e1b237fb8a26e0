/*
 * Checks how the renderer places, scores, opens and closes its magnifiers, of which two can be
 * open at a time. The view size fixes four corner places; an opened magnifier takes the place with
 * the best score, and place and magnifier then point at each other through placement and holder.
 * New touch points make open magnifiers move at once, and the direction an owner asks for can make
 * two of them swap. Places are measured with y up from the bottom-left of the view, while touches
 * have their origin in the middle with y down, so a touch with negative y is near the top.
 */
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "editcore/graphics/MagnifierOwners.h"
#include "editcore/graphics/RecordingGraphics.h"
#include "editcore/input/Touch.h"
#include "editcore/support/FakeDrawnDocument.h"

namespace {

enum { TL = 0, TR = 1, BL = 2, BR = 3 };

// The place index of the magnifier in slot, -1 without one.
int place_of(const EditCoreGraphics& g, int slot) {
  // Places are told apart by address, so this works only with the renderer that owns the slot. A
  // null placement matches none of them and gives -1.
  const MagnifierPlacement* p = g.get_magnifier(slot).placement;
  for (int i = 0; i < EditCoreGraphics::kPlacements; ++i)
    if (p == &g.get_placement(i)) return i;
  return -1;
}

Touch touch_at(double x, double y) {
  Touch t;
  t.view_position = GPoint(x, y);
  return t;
}

class MagnifierLayout : public ::testing::Test {
 protected:
  // The places follow from the view size, so it has to be set before a test reads a place or opens
  // a magnifier. The numbers expected below hold for 900 x 600 only.
  void SetUp() override { g.set_view_size(900, 600, 0, 0); }
  RecordingGraphics g;
};

TEST_F(MagnifierLayout, PlacesSitInTheCornersWithTheirMargins) {
  // s = 200, m = 33.33.
  struct Expect {
    int index;
    int cornerX, cornerY;
    double x, y;
  };
  const double m = 200.0 / 6.0;
  // The bottom row sits 75 higher than its margin alone would put it: 33.33 + 75 = 108.33. The top
  // row is at 600 - 33.33 - 200 = 366.67.
  const Expect expected[] = {
      {TL, -1, -1, m, 600 - m - 200},
      {TR, 1, -1, 900 - 200 - m, 600 - m - 200},
      {BL, -1, 1, m, m + 75},
      {BR, 1, 1, 900 - 200 - m, m + 75},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.index);
    const MagnifierPlacement& p = g.get_placement(e.index);
    EXPECT_EQ(p.cornerX, e.cornerX);
    EXPECT_EQ(p.cornerY, e.cornerY);
    EXPECT_NEAR(p.x, e.x, 1e-9);
    EXPECT_NEAR(p.y, e.y, 1e-9);
    EXPECT_NEAR(p.width, 200, 1e-9);
    EXPECT_NEAR(p.height, 200, 1e-9);
  }
  EXPECT_NEAR(g.get_placement(TL).y, 366.6667, 1e-3);
  EXPECT_NEAR(g.get_placement(BL).y, 108.3333, 1e-3);
}

TEST_F(MagnifierLayout, ScoresByCornerCurrentPlaceAndTouches) {
  // A magnifier shown at top-left; bands: top y < -33.3, bottom y > -41.7,
  // left x < -183.3, right x > 183.3.
  Magnifier m;
  m.state = 1;
  // This magnifier is not in one of the slots of g; the pointer alone ties it to the top-left
  // place. The cast is needed because get_placement returns a const reference, and nothing here
  // writes through it.
  m.placement = const_cast<MagnifierPlacement*>(&g.get_placement(TL));
  struct Case {
    const char* name;
    std::vector<GPoint> touches;
    int scores[4];
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The place already held scores 430 against at most 20 elsewhere, so a magnifier stays put until
  // a touch disturbs it. Each touch in a corner costs that corner 1000: 430 - 1000 = -570 for one,
  // 0 - 2000 for two. A touch at x = 0 is in neither side band, and a NaN coordinate fails each
  // comparison, so neither costs anything.
  const Case cases[] = {
      {"no touch", {}, {430, 20, 10, 0}},
      {"in the top-left corner", {{-300, -200}}, {-570, 20, 10, 0}},
      {"two in the bottom-right corner", {{300, 200}, {400, 250}}, {430, 20, 10, -2000}},
      {"in the middle", {{0, 0}}, {430, 20, 10, 0}},
      {"not a number", {{nan, nan}, {nan, -200}, {-300, nan}}, {430, 20, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Touch> touches;
    for (const GPoint& p : c.touches) touches.push_back(touch_at(p.x, p.y));
    // Each call replaces the earlier touches, so the cases do not add up. For the case without
    // touches data() may be null, with a count of 0.
    g.set_touch_points(touches.data(), touches.size());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.score_magnifier_placement(m, g.get_placement(i)), c.scores[i]) << i;
  }
}

TEST_F(MagnifierLayout, OneMagnifierTakesTopLeftAndFleesATouchThere) {
  auto e = std::make_shared<MagnifiedElement>();
  const int32_t id = g.open_magnifier_for_element(e, 3);
  ASSERT_GT(id, 0);
  EXPECT_EQ(place_of(g, 0), TL);
  EXPECT_EQ(g.get_placement(TL).holder, &g.get_magnifier(0));
  const Touch t = touch_at(-400, -280);
  // Setting the touches is enough to move the magnifier. Top-left falls to 430 - 1000 = -570, and
  // top-right is the best of the rest.
  g.set_touch_points(&t, 1);
  EXPECT_EQ(place_of(g, 0), TR);
  EXPECT_EQ(g.get_placement(TL).holder, nullptr);
  EXPECT_EQ(g.get_placement(TR).holder, &g.get_magnifier(0));
}

TEST_F(MagnifierLayout, TwoMagnifiersTakeTheTopCornersAndSwapByDirection) {
  struct Case {
    const char* name;
    MagnifierDirection first, second;
    int first_place, second_place;
  };
  // Two magnifiers swap only when both gain: the one on the left wants right and the one on the
  // right wants left. If both want right, one would lose by the swap, so they stay as opened.
  const Case cases[] = {
      {"no preference", {}, {}, TL, TR},
      {"first right, second left", MagnifierDirection(1, 0), MagnifierDirection(-1, 0), TR, TL},
      {"both right", MagnifierDirection(1, 0), MagnifierDirection(1, 0), TL, TR},
      {"first left, second right", MagnifierDirection(-1, 0), MagnifierDirection(1, 0), TL, TR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A renderer of its own for each case, so that no open magnifier or held place is left over
    // from the case before.
    RecordingGraphics gr;
    gr.set_view_size(900, 600, 0, 0);
    auto a = std::make_shared<MagnifiedElement>();
    auto b = std::make_shared<MagnifiedElement>();
    a->direction = c.first;
    b->direction = c.second;
    const int32_t ida = gr.open_magnifier_for_element(a, 0);
    const int32_t idb = gr.open_magnifier_for_element(b, 0);
    ASSERT_GT(ida, 0);
    EXPECT_EQ(idb, ida + 1);
    EXPECT_EQ(place_of(gr, 0), c.first_place);
    EXPECT_EQ(place_of(gr, 1), c.second_place);
    for (int slot = 0; slot < 2; ++slot) EXPECT_EQ(gr.get_magnifier(slot).placement->holder, &gr.get_magnifier(slot));
  }
}

TEST_F(MagnifierLayout, VerticalSwapsExchangeTopAndBottomHolders) {
  // Touches in both top corners send the two magnifiers to the bottom row
  // first; the directions then decide.
  struct Case {
    const char* name;
    MagnifierDirection first, second;
    std::vector<GPoint> touches;
    int first_place, second_place;
  };
  // The touches cover one column, and the magnifiers share the other: touches at x = 300 spoil
  // both right corners, so the first opens at top-left and the second at bottom-left. A direction
  // of y = 1 means down, so the pair (0, 1) and (0, -1) makes them change places.
  const Case cases[] = {
      // First magnifier at top-left wants down, the second at bottom-left wants up.
      {"top-left down, bottom-left up", MagnifierDirection(0, 1), MagnifierDirection(0, -1),
       {{300, -280}, {300, 280}}, BL, TL},
      {"top-right down, bottom-right up", MagnifierDirection(0, 1), MagnifierDirection(0, -1),
       {{-300, -280}, {-300, 280}}, BR, TR},
      {"no wish", {}, {}, {{300, -280}, {300, 280}}, TL, BL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingGraphics gr;
    gr.set_view_size(900, 600, 0, 0);
    std::vector<Touch> touches;
    for (const GPoint& p : c.touches) touches.push_back(touch_at(p.x, p.y));
    // The touches are set before opening, so they already count when the first places are chosen.
    gr.set_touch_points(touches.data(), touches.size());
    auto a = std::make_shared<MagnifiedElement>();
    auto b = std::make_shared<MagnifiedElement>();
    a->direction = c.first;
    b->direction = c.second;
    ASSERT_GT(gr.open_magnifier_for_element(a, 0), 0);
    ASSERT_GT(gr.open_magnifier_for_element(b, 0), 0);
    EXPECT_EQ(place_of(gr, 0), c.first_place);
    EXPECT_EQ(place_of(gr, 1), c.second_place);
  }
}

TEST_F(MagnifierLayout, ThirdMagnifierIsRefusedAndClosingIsIdempotent) {
  FakeDrawnDocument doc;
  g.set_edit_core(&doc);
  auto e = std::make_shared<MagnifiedElement>();
  MagnifierInteraction interaction;
  const int32_t a = g.open_magnifier_for_element(e, 0);
  const int32_t b = g.open_magnifier_for_interaction(&interaction, 1);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, a);
  // The refused call leaves both slots as they were and keeps no reference to e: the count of 2 is
  // the local pointer and slot 0.
  EXPECT_EQ(g.open_magnifier_for_element(e, 2), -1);
  EXPECT_EQ(g.get_magnifier(0).id, a);
  EXPECT_EQ(g.get_magnifier(1).id, b);
  EXPECT_EQ(e.use_count(), 2);  // the magnifier keeps its element alive

  g.close_magnifier(a);
  EXPECT_FALSE(g.get_magnifier(0).is_open());
  EXPECT_EQ(g.get_magnifier(0).id, -1);
  EXPECT_EQ(e.use_count(), 1);
  // Opening two magnifiers recorded no redraw; the single entry comes from the close. Closing the
  // same id again or an unknown id adds none.
  EXPECT_EQ(doc.redraws, std::vector<int32_t>{1});
  EXPECT_EQ(g.get_placement(TL).holder, nullptr);
  g.close_magnifier(a);
  g.close_magnifier(12345);
  EXPECT_EQ(doc.redraws.size(), 1u);
  EXPECT_TRUE(g.get_magnifier(1).is_open());

  // The freed slot is taken again, with a new id.
  const int32_t c = g.open_magnifier_for_element(e, 0);
  // Ids are not reused, so a caller still holding the old id a cannot close the new magnifier in
  // the same slot by mistake.
  EXPECT_GT(c, b);
  EXPECT_EQ(g.get_magnifier(0).id, c);
}

TEST_F(MagnifierLayout, DetachingForgetsTheInteractionOnly) {
  MagnifierInteraction first, second;
  const int32_t a = g.open_magnifier_for_interaction(&first, 0);
  const int32_t b = g.open_magnifier_for_interaction(&second, 0);
  // One call finds the magnifier by its id, the other by the owner's address. Both clear just the
  // owner pointer; the magnifier stays open with its id.
  g.detach_magnifier_touch(a);
  EXPECT_EQ(g.get_magnifier(0).ownerInteraction, nullptr);
  EXPECT_EQ(g.get_magnifier(1).ownerInteraction, &second);
  g.detach_magnifier_owner(&second);
  EXPECT_EQ(g.get_magnifier(1).ownerInteraction, nullptr);
  EXPECT_TRUE(g.get_magnifier(0).is_open());
  EXPECT_TRUE(g.get_magnifier(1).is_open());
  EXPECT_EQ(g.get_magnifier(1).id, b);
}

}  // namespace
