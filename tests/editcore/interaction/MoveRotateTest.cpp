// Moving, turning and scaling a whole element through the real EditCore.
// The element is the vertical line x = 0 from y = -100 to 100; the graphics
// show 0.1 display millimetres (1 pixel) per image unit, so the reach of
// 4 mm is 40 units and 2 mm are 20 units.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreFixture.h"
#include "editcore/interaction/Interaction_MoveRotate.h"
#include "editcore/support/ScriptedInteraction.h"
#include "editcore/support/TapElement.h"
#include "editcore/support/TouchGraphics.h"

namespace {

using S = InteractionState;

struct Row {
  enum Kind { down, move, up, cancel } kind;
  int32_t id;
  double x;  // image coordinates; the view position follows through the view
  double y;
};

class MoveRotate : public EditCoreFixture {
 public:
  void SetUp() override {
    // A gesture left running holds a step of the document it belongs to.
    gesture.reset();
    element.reset();
    EditCoreFixture::SetUp();
    graphics = std::make_shared<TouchGraphics>(0.1);
    core->set_graphics(graphics);
    gesture = std::make_unique<Interaction_MoveRotate>();
    element = std::make_shared<TapElement>(GPoint(0, -100), GPoint(0, 100));
    element->offered.push_back(gesture.get());
    gesture->set_element(element.get());
    core->add_element(element);
  }
  void run(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      Touch t;
      t.id = row.id;
      t.image_position = GPoint(row.x, row.y);
      t.view_position = graphics->get_view_port().viewTransform.apply(t.image_position);
      t.time = time += 0.01;
      t.graphics = graphics.get();
      switch (row.kind) {
        case Row::down: core->touchDown(graphics.get(), t); break;
        case Row::move: core->touchMove(graphics.get(), t); break;
        case Row::up: core->touchUp(graphics.get(), t); break;
        case Row::cancel: core->touchCancel(graphics.get(), t); break;
      }
    }
  }
  void expect_point(int index, double x, double y) {
    EXPECT_NEAR(element->get_point(index).x, x, 1e-9) << index;
    EXPECT_NEAR(element->get_point(index).y, y, 1e-9) << index;
  }

  std::shared_ptr<TouchGraphics> graphics;
  std::unique_ptr<Interaction_MoveRotate> gesture;
  std::shared_ptr<TapElement> element;
  double time = 0;
};

TEST_F(MoveRotate, APressWithinFourMillimetresIsFollowed) {
  struct Case {
    double x;
    S state;
    double hit;
  } cases[] = {{30, S::Attention, 0.75}, {40, S::Attention, 1.0}, {50, S::Inactive, 0}, {-10, S::Attention, 0.25}};
  for (const Case& c : cases) {
    SetUp();
    run({{Row::down, 1, c.x, 0}});
    EXPECT_EQ(gesture->get_state(), c.state) << c.x;
    if (c.state != S::Inactive) EXPECT_DOUBLE_EQ(gesture->get_priority_distance(), c.hit) << c.x;
  }
}

TEST_F(MoveRotate, OneFingerStartsBeyondTwoMillimetresAndMovesByEachDisplacement) {
  run({{Row::down, 1, 10, 0}, {Row::move, 1, 10, 19}});
  EXPECT_EQ(gesture->get_state(), S::Attention);
  run({{Row::move, 1, 10, 21}});
  ASSERT_EQ(gesture->get_state(), S::Active);
  EXPECT_EQ(core->get_registered_interactions(), (std::vector<Interaction*>{gesture.get()}));
  expect_point(0, 0, -100);
  // The first step catches up with the finger since the press, so that the
  // point taken stays under it; then each step is the finger's displacement.
  run({{Row::move, 1, 15, 24}});
  expect_point(0, 5, -76);
  run({{Row::move, 1, 14, 30}});
  expect_point(0, 4, -70);
  expect_point(1, 4, 130);
  run({{Row::up, 1, 14, 30}});
  EXPECT_EQ(gesture->get_state(), S::Inactive);
  EXPECT_TRUE(core->get_registered_interactions().empty());
  EXPECT_EQ(steps(), 1);
}

// Fingers at x = -30 and 20 (the second nearer the element, so followed):
// 50 pixels apart about x = -5.
TEST_F(MoveRotate, TwoFingersStartBeyondTheRatio) {
  struct Case {
    double x1, x2;
    bool starts;
  } cases[] = {{-31, 21, false}, {-32, 22, true}, {-28.75, 18.75, true}, {-29, 19, false}};
  for (const Case& c : cases) {
    SetUp();
    run({{Row::down, 1, -30, 0}, {Row::down, 2, 20, 0}});
    ASSERT_EQ(gesture->get_followed_touches().size(), 2u);
    EXPECT_EQ(gesture->get_mode(), 2);
    run({{Row::move, 1, c.x1, 0}, {Row::move, 2, c.x2, 0}});
    EXPECT_EQ(gesture->get_state() == S::Active, c.starts) << c.x1 << " " << c.x2;
  }
}

TEST_F(MoveRotate, TwoFingersTurnTheElementAboutTheirMidpoint) {
  run({{Row::down, 1, -30, 0}, {Row::down, 2, 20, 0}, {Row::move, 1, -35, 0}});
  ASSERT_EQ(gesture->get_state(), S::Active);
  run({{Row::move, 1, -5, -25}, {Row::move, 2, -5, 25}});
  expect_point(0, 95, 5);
  expect_point(1, -105, 5);
  EXPECT_NEAR(std::hypot(element->get_point(1).x - element->get_point(0).x,
                         element->get_point(1).y - element->get_point(0).y),
              200, 1e-9);
}

TEST_F(MoveRotate, TwoFingersScaleTheElementAboutTheirMidpoint) {
  run({{Row::down, 1, -30, 0}, {Row::down, 2, 20, 0}, {Row::move, 1, -55, 0}});
  ASSERT_EQ(gesture->get_state(), S::Active);
  run({{Row::move, 2, 45, 0}});
  expect_point(0, 5, -200);
  expect_point(1, 5, 200);
  // Lifting one finger goes on as a move of the other, from where it is.
  run({{Row::up, 1, -55, 0}});
  EXPECT_EQ(gesture->get_state(), S::Active);
  EXPECT_EQ(gesture->get_mode(), 1);
  run({{Row::move, 2, 55, 10}});
  expect_point(0, 15, -190);
  run({{Row::up, 2, 55, 10}});
  EXPECT_EQ(gesture->get_state(), S::Inactive);
  EXPECT_EQ(steps(), 1);
}

TEST_F(MoveRotate, ASecondPressDuringAOneFingerMoveJoinsWhereverItLies) {
  auto other = std::make_shared<ScriptedInteraction>("other", 10);
  core->add_global_interaction(other);
  run({{Row::down, 1, 10, 0}, {Row::move, 1, 10, 30}});
  ASSERT_EQ(gesture->get_state(), S::Active);
  run({{Row::down, 2, 300, 300}});
  EXPECT_EQ(gesture->get_followed_touches().size(), 2u);
  EXPECT_EQ(gesture->get_mode(), 2);
  EXPECT_EQ(other->ids_of(ScriptedInteraction::Event::cancel).back(), 2);
}

TEST_F(MoveRotate, WithoutTwoFingerGesturesASecondFingerNeverJoins) {
  gesture->set_two_finger_gestures(false);
  run({{Row::down, 1, 20, 0}, {Row::down, 2, 5, 0}});
  EXPECT_EQ(gesture->get_followed_touches().size(), 1u);
  run({{Row::move, 1, 20, 30}, {Row::down, 3, 0, 0}});
  ASSERT_EQ(gesture->get_state(), S::Active);
  EXPECT_EQ(gesture->get_followed_touches().size(), 1u);
  EXPECT_EQ(gesture->get_mode(), 1);
}

TEST_F(MoveRotate, ASecondPressFartherThanTheFirstIsNotFollowed) {
  run({{Row::down, 1, 10, 0}, {Row::down, 2, 20, 50}});
  EXPECT_EQ(gesture->get_followed_touches().size(), 1u);
  EXPECT_EQ(gesture->get_mode(), 1);
}

TEST_F(MoveRotate, TwoGesturesInARowAreOneStepAndAWithdrawnOneNone) {
  run({{Row::down, 1, 10, 0}, {Row::move, 1, 10, 30}, {Row::move, 1, 10, 40}, {Row::up, 1, 10, 40}});
  run({{Row::down, 2, 10, 0}, {Row::move, 2, 10, 30}, {Row::move, 2, 15, 30}, {Row::up, 2, 15, 30}});
  EXPECT_EQ(steps(), 1);
  expect_point(0, 5, -30);
  // A withdrawn gesture records nothing of its own; the element stays.
  run({{Row::down, 3, 5, 0}, {Row::move, 3, 5, 30}, {Row::move, 3, 5, 50}, {Row::cancel, 3, 5, 50}});
  EXPECT_EQ(gesture->get_state(), S::Inactive);
  EXPECT_TRUE(core->get_registered_interactions().empty());
  EXPECT_EQ(steps(), 1);
  expect_point(0, 5, 20);
  core->undo();
  EXPECT_NEAR(core->get_elements()[0]->get_point(0).y, -100, 1e-9);
}

TEST_F(MoveRotate, AReadyGestureWaitsWhileAnotherInteractionRuns) {
  auto drag = std::make_shared<ScriptedInteraction>("drag", 2000);
  drag->on(ScriptedInteraction::Event::down, 9, S::Ready);
  drag->set_stays_registered(true);
  core->add_global_interaction(drag);
  run({{Row::down, 9, 500, 500}, {Row::down, 1, 10, 0}, {Row::move, 1, 10, 30}});
  EXPECT_EQ(gesture->get_state(), S::Ready);
  expect_point(0, 0, -100);
}

// Fingers that meet on one image point, and part from it again, give
// steps without a scale: the element keeps its size and stays finite.
TEST_F(MoveRotate, FingersOnOnePointKeepTheGeometryFinite) {
  run({{Row::down, 1, -30, 0}, {Row::down, 2, 20, 0}, {Row::move, 1, -35, 0}});
  ASSERT_EQ(gesture->get_state(), S::Active);
  run({{Row::move, 1, 20, 0}, {Row::move, 2, 40, 0}, {Row::move, 1, 10, 5}});
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(std::isfinite(element->get_point(i).x)) << i;
    EXPECT_TRUE(std::isfinite(element->get_point(i).y)) << i;
  }
  // Not shrunk to a point when the fingers met.
  EXPECT_GT(std::hypot(element->get_point(1).x - element->get_point(0).x,
                       element->get_point(1).y - element->get_point(0).y),
            100);
}

}  // namespace
