// The EditCore's built-in activation of the topmost or nearest element by a
// tap. The graphics show 0.1 display millimetres per image unit, so the
// reach of 3 mm is 30 units.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreFixture.h"
#include "editcore/support/ScriptedInteraction.h"
#include "editcore/support/TapElement.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/support/TouchScript.h"

namespace {

using S = InteractionState;

class GlobalActivation : public EditCoreFixture {
 public:
  void SetUp() override {
    EditCoreFixture::SetUp();
    core->set_graphics(graphics);
  }
  // An element along the horizontal line at height y from x = 0 to 100.
  std::shared_ptr<TapElement> add_line(double y) {
    auto e = std::make_shared<TapElement>(GPoint(0, y), GPoint(100, y));
    core->add_element(e);
    return e;
  }
  void tap(double x, double y, int32_t id = 1) {
    play(*core, graphics.get(), {{TouchRow::down, id, x, y, 0}, {TouchRow::up, id, x, y, 0.1}});
  }
  Interaction_GlobalActivation& activation() { return core->get_global_activation(); }

  std::shared_ptr<TouchGraphics> graphics = std::make_shared<TouchGraphics>(0.1);
};

TEST_F(GlobalActivation, ReachFollowsTheZoom) {
  core->collect_interactions();
  EXPECT_DOUBLE_EQ(activation().get_reach(), 30);
  graphics->set_mm_per_unit(1.0);
  core->collect_interactions();
  EXPECT_DOUBLE_EQ(activation().get_reach(), 3);
}

TEST_F(GlobalActivation, TheTopmostOfOverlappingElementsIsChosen) {
  auto below = add_line(0);
  auto above = add_line(0);
  below->scripted_distance = above->scripted_distance = true;
  below->mode1.distance = above->mode1.distance = -1;  // inside
  tap(50, 0);
  EXPECT_EQ(core->get_active_element(), above);
  EXPECT_EQ(below->mode1_queries, 0);
}

// The nearest within reach wins, the topmost of equals; beyond reach nothing.
TEST_F(GlobalActivation, TheNearestWithinReach) {
  struct Case {
    double first_y, second_y;  // second is on top
    int chosen;                // 0 none, 1 first, 2 second
  } cases[] = {{10, 20, 1}, {20, 10, 2}, {15, -15, 2}, {35, -35, 0}, {29, 31, 1},
               // the first pass takes only what lies closer than the reach
               {30, 31, 0}};
  for (const Case& c : cases) {
    SetUp();
    auto first = add_line(c.first_y);
    auto second = add_line(c.second_y);
    tap(50, 0);
    const std::shared_ptr<GElement> want = c.chosen == 0 ? nullptr : c.chosen == 1 ? first : second;
    EXPECT_EQ(core->get_active_element(), want) << c.first_y << " " << c.second_y;
  }
}

// Answers of a kind other than 2 are asked again with mode 2; kind 0 is
// collected whatever its first distance.
TEST_F(GlobalActivation, SecondQueriesAndAlwaysCollectedAnswers) {
  auto far = add_line(0);
  far->scripted_distance = true;
  far->mode1 = {0, 500.0};
  far->mode2 = {2, 5.0};
  auto near = add_line(0);
  near->scripted_distance = true;
  near->mode1 = {1, 10.0};
  near->mode2 = {2, 8.0};
  tap(50, 0);
  EXPECT_EQ(core->get_active_element(), far);
  EXPECT_EQ(far->mode2_queries, 1);
  EXPECT_EQ(near->mode2_queries, 1);
}

TEST_F(GlobalActivation, SlidingAwayCancelsTheTap) {
  auto e = add_line(0);
  play(*core, graphics.get(),
       {{TouchRow::down, 1, 50, 0, 0}, {TouchRow::move, 1, 50, 40, 0.1}, {TouchRow::up, 1, 50, 40, 0.2}});
  EXPECT_FALSE(e->is_active());
  EXPECT_EQ(activation().get_candidate(), nullptr);
  // Within reach it stays.
  play(*core, graphics.get(),
       {{TouchRow::down, 2, 50, 0, 1}, {TouchRow::move, 2, 50, 25, 1.1}, {TouchRow::up, 2, 50, 25, 1.2}});
  EXPECT_TRUE(e->is_active());
}

TEST_F(GlobalActivation, AFollowedTapIgnoresNewTouches) {
  auto a = add_line(0);
  auto b = add_line(200);
  play(*core, graphics.get(), {{TouchRow::down, 1, 50, 0, 0}, {TouchRow::down, 2, 50, 200, 0.05}});
  EXPECT_EQ(activation().get_candidate(), a);
  EXPECT_EQ(activation().get_touch_id(), 1);
  play(*core, graphics.get(), {{TouchRow::up, 2, 50, 200, 0.1}, {TouchRow::up, 1, 50, 0, 0.15}});
  EXPECT_EQ(core->get_active_element(), a);
}

// A higher class that claims the tap wins over the activation.
TEST_F(GlobalActivation, HigherClassesWin) {
  auto e = add_line(0);
  auto handle = std::make_shared<ScriptedInteraction>("handle", 75, 0.9);
  handle->on(ScriptedInteraction::Event::up, 1, S::Ready);
  handle->on(ScriptedInteraction::Event::down, 1, S::Attention);
  core->add_global_interaction(handle);
  tap(50, 0);
  EXPECT_EQ(handle->activations(), 1);
  EXPECT_FALSE(e->is_active());
  EXPECT_EQ(activation().get_state(), S::Inactive);
}

}  // namespace
