// The view gestures: pan and pinch through the real EditCore, with touch
// tables in view pixels. The graphics have 10 pixels per display millimetre
// and start at one pixel per image unit, the image origin at the view centre,
// over a canvas of 20000 x 20000 units centred on the origin.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreFixture.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/support/ScriptedInteraction.h"
#include "editcore/support/TouchGraphics.h"

namespace {

using S = InteractionState;

// One row of a gesture: the position is in view pixels; the image position
// is taken through the view as shown at that moment, as the editor does.
struct ViewRow {
  enum Kind { down, move, up, cancel } kind;
  int32_t id;
  double x;
  double y;
};

class PinchAndMove : public EditCoreFixture {
 public:
  void SetUp() override {
    EditCoreFixture::SetUp();
    graphics = std::make_shared<TouchGraphics>(0.1);
    core->set_graphics(graphics);
    core->set_background(std::make_shared<GLBackgroundImage_Canvas>());
  }
  void run(const std::vector<ViewRow>& rows) {
    for (const ViewRow& row : rows) {
      Touch t;
      t.id = row.id;
      t.view_position = GPoint(row.x, row.y);
      t.image_position = graphics->get_view_port().inverseViewTransform.apply(t.view_position);
      t.time = time += 0.01;
      t.graphics = graphics.get();
      switch (row.kind) {
        case ViewRow::down: core->touchDown(graphics.get(), t); break;
        case ViewRow::move: core->touchMove(graphics.get(), t); break;
        case ViewRow::up: core->touchUp(graphics.get(), t); break;
        case ViewRow::cancel: core->touchCancel(graphics.get(), t); break;
      }
    }
  }
  Interaction_PinchAndMove& pinch() { return core->get_pinch_and_move(); }
  const ViewPort& view() const { return graphics->get_view_port(); }
  // The image point shown at a view point.
  GPoint under(double x, double y) const { return view().inverseViewTransform.apply(GPoint(x, y)); }
  bool finite_view() const {
    const AffineTransform& t = view().viewTransform;
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
  }

  std::shared_ptr<TouchGraphics> graphics;
  double time = 0;
};

// 2.0 display millimetres are 20 pixels.
TEST_F(PinchAndMove, OneFingerStartsPanningBeyondTwoMillimetres) {
  struct Case {
    double dx;
    S state;
  } cases[] = {{19, S::Attention}, {20, S::Attention}, {21, S::Active}, {-21, S::Active}};
  for (const Case& c : cases) {
    SetUp();
    run({{ViewRow::down, 1, 0, 0}, {ViewRow::move, 1, c.dx, 0}});
    EXPECT_EQ(pinch().get_state(), c.state) << c.dx;
    EXPECT_EQ(pinch().get_mode(), 1);
    EXPECT_EQ(core->has_registered_interactions(), c.state == S::Active) << c.dx;
  }
}

TEST_F(PinchAndMove, ThePannedViewFollowsTheFingerExactly) {
  const GPoint pressed = under(30, 40);
  run({{ViewRow::down, 1, 30, 40}, {ViewRow::move, 1, 60, 40}, {ViewRow::move, 1, 130, -25}});
  ASSERT_EQ(pinch().get_state(), S::Active);
  EXPECT_NEAR(under(130, -25).x, pressed.x, 1e-9);
  EXPECT_NEAR(under(130, -25).y, pressed.y, 1e-9);
  // Nothing settles before the finger is lifted; then the view stays.
  EXPECT_EQ(view().displayTransform.tx, 0.0);
  run({{ViewRow::up, 1, 130, -25}});
  EXPECT_EQ(pinch().get_state(), S::Inactive);
  EXPECT_FALSE(core->has_registered_interactions());
  EXPECT_NEAR(view().displayTransform.tx, 100, 1e-9);
  EXPECT_NEAR(view().displayTransform.ty, -65, 1e-9);
  EXPECT_EQ(view().interactionTransform.tx, 0.0);
  EXPECT_EQ(steps(), 0);
}

// Two fingers 100 pixels apart about the view centre move to the given x.
TEST_F(PinchAndMove, PinchStartsBeyondTheRatioOrTheCentreMove) {
  struct Case {
    double x1, x2;
    bool starts;
  } cases[] = {
      {-50.5, 53.5, false},  // 104 pixels, centre 1.5 pixels on
      {-51.5, 54.5, true},   // 106 pixels
      {-47.5, 47.5, true},   // 95 pixels: 1 / 0.95 = 1.0526
      {-48.1, 51.9, false},  // 100 pixels, centre 1.9 pixels on
      {-47.9, 52.1, true},   // centre 2.1 pixels on
  };
  for (const Case& c : cases) {
    SetUp();
    run({{ViewRow::down, 1, -50, 0}, {ViewRow::down, 2, 50, 0}});
    EXPECT_EQ(pinch().get_mode(), 2);
    run({{ViewRow::move, 1, c.x1, 0}, {ViewRow::move, 2, c.x2, 0}});
    EXPECT_EQ(pinch().get_state(), c.starts ? S::Active : S::Attention) << c.x1 << " " << c.x2;
  }
}

TEST_F(PinchAndMove, PinchZoomsAboutTheCentreThatFollowsTheFingers) {
  const GPoint start_centre = under(0, 0);
  run({{ViewRow::down, 1, -50, 0}, {ViewRow::down, 2, 50, 0}, {ViewRow::move, 2, 150, 0},
       {ViewRow::move, 1, -50, 100}});
  ASSERT_EQ(pinch().get_state(), S::Active);
  // 100 pixels became 100 * sqrt(5); the centre moved to (50, 50).
  EXPECT_NEAR(view().viewTransform.scale_factor(), std::sqrt(5.0), 1e-9);
  EXPECT_NEAR(under(50, 50).x, start_centre.x, 1e-9);
  EXPECT_NEAR(under(50, 50).y, start_centre.y, 1e-9);
}

TEST_F(PinchAndMove, PinchStopsAtTheMaximumScaleWhileTheCentrePans) {
  graphics->set_mm_per_unit(5);  // 50 pixels per unit
  const GPoint start_centre = under(0, 0);
  run({{ViewRow::down, 1, -50, 0}, {ViewRow::down, 2, 50, 0}, {ViewRow::move, 1, -140, 20},
       {ViewRow::move, 2, 160, 20}});
  ASSERT_EQ(pinch().get_state(), S::Active);
  EXPECT_NEAR(view().viewTransform.scale_factor(), 100.0, 1e-4);
  EXPECT_NEAR(under(10, 20).x, start_centre.x, 1e-9);
  EXPECT_NEAR(under(10, 20).y, start_centre.y, 1e-9);
  run({{ViewRow::up, 1, -140, 20}, {ViewRow::up, 2, 160, 20}});
  EXPECT_NEAR(core->get_view_scale(), 100.0, 1e-4);
}

TEST_F(PinchAndMove, LiftingOneFingerKeepsTheZoomAndPansOnWithoutAJump) {
  // The move that starts the gesture shows nothing yet; the next one zooms.
  run({{ViewRow::down, 1, -50, 0}, {ViewRow::down, 2, 50, 0}, {ViewRow::move, 2, 150, 0},
       {ViewRow::move, 2, 150, 0}});
  ASSERT_EQ(pinch().get_state(), S::Active);
  run({{ViewRow::up, 1, -50, 0}});
  EXPECT_EQ(pinch().get_state(), S::Active);
  EXPECT_EQ(pinch().get_mode(), 1);
  EXPECT_NEAR(core->get_view_scale(), 2.0, 1e-9);
  const GPoint held = under(150, 0);
  run({{ViewRow::move, 2, 150, 0}});
  EXPECT_NEAR(under(150, 0).x, held.x, 1e-9);
  run({{ViewRow::move, 2, 170, 35}});
  EXPECT_NEAR(under(170, 35).x, held.x, 1e-9);
  EXPECT_NEAR(under(170, 35).y, held.y, 1e-9);
  EXPECT_NEAR(view().viewTransform.scale_factor(), 2.0, 1e-9);
  run({{ViewRow::up, 2, 170, 35}});
  EXPECT_EQ(pinch().get_state(), S::Inactive);
  EXPECT_FALSE(core->has_registered_interactions());
}

TEST_F(PinchAndMove, ASecondFingerDuringAPanStartsAPinchFromThePanSoFar) {
  run({{ViewRow::down, 1, 0, 0}, {ViewRow::move, 1, 30, 0}, {ViewRow::move, 1, 50, 0}});
  ASSERT_EQ(pinch().get_state(), S::Active);
  run({{ViewRow::down, 2, 150, 0}});
  EXPECT_EQ(pinch().get_mode(), 2);
  EXPECT_NEAR(view().displayTransform.tx, 50, 1e-9);
  run({{ViewRow::move, 2, 250, 0}});
  EXPECT_NEAR(view().viewTransform.scale_factor(), 2.0, 1e-9);
  // The finger that stayed keeps its image point.
  EXPECT_NEAR(under(50, 0).x, 0.0, 1e-9);
}

TEST_F(PinchAndMove, ARunningDragIsNeverTurnedIntoAPinch) {
  auto drag = std::make_shared<ScriptedInteraction>("drag");
  drag->on(ScriptedInteraction::Event::down, 1, S::Ready);
  drag->set_stays_registered(true);
  core->add_global_interaction(drag);
  run({{ViewRow::down, 1, -50, 0}});
  ASSERT_EQ(drag->activations(), 1);
  run({{ViewRow::down, 2, 50, 0}, {ViewRow::move, 2, 200, 0}, {ViewRow::move, 1, -200, 0}});
  EXPECT_NE(pinch().get_state(), S::Active);
  EXPECT_EQ(view().viewTransform.scale_factor(), 1.0);
  EXPECT_EQ(view().viewTransform.tx, 0.0);
}

TEST_F(PinchAndMove, TurningFingersDoNotRotateTheView) {
  run({{ViewRow::down, 1, -50, 0}, {ViewRow::down, 2, 50, 0}, {ViewRow::move, 2, 70, 0}});
  ASSERT_EQ(pinch().get_state(), S::Active);
  run({{ViewRow::move, 1, 0, -60}, {ViewRow::move, 2, 10, 60}});
  EXPECT_EQ(view().viewTransform.b, 0.0);
  EXPECT_EQ(view().viewTransform.c, 0.0);
  EXPECT_GT(view().viewTransform.a, 0.0);
}

TEST_F(PinchAndMove, FingersStartingOnOnePointZoomOnlyOnceTheyPart) {
  run({{ViewRow::down, 1, 10, 10}, {ViewRow::down, 2, 10, 10}, {ViewRow::move, 2, 10, 10}});
  EXPECT_EQ(pinch().get_state(), S::Attention);
  EXPECT_TRUE(finite_view());
  // Parting by 50 pixels moves the centre 25 pixels: the gesture starts, unscaled.
  run({{ViewRow::move, 2, 10, 60}});
  ASSERT_EQ(pinch().get_state(), S::Active);
  run({{ViewRow::move, 1, 10, 10}});
  EXPECT_TRUE(finite_view());
  EXPECT_NEAR(view().viewTransform.scale_factor(), 1.0, 1e-9);
  run({{ViewRow::move, 2, 10, 110}});
  EXPECT_NEAR(view().viewTransform.scale_factor(), 2.0, 1e-9);
  EXPECT_TRUE(finite_view());
}

TEST_F(PinchAndMove, AThirdFingerAndForeignCancelsLeaveTheHeldTouches) {
  run({{ViewRow::down, 1, -50, 0}, {ViewRow::down, 2, 50, 0}, {ViewRow::down, 3, 0, 80}});
  ASSERT_EQ(pinch().get_touches().size(), 2u);
  EXPECT_EQ(pinch().get_touches()[0].id, 1);
  EXPECT_EQ(pinch().get_touches()[1].id, 2);
  run({{ViewRow::cancel, 3, 0, 80}, {ViewRow::up, 9, 0, 0}});
  ASSERT_EQ(pinch().get_touches().size(), 2u);
  EXPECT_EQ(pinch().get_state(), S::Attention);
  // The third finger's moves are not followed.
  run({{ViewRow::down, 4, 0, 80}, {ViewRow::move, 4, 300, 300}});
  EXPECT_EQ(pinch().get_state(), S::Attention);
}

// A running gesture that loses a finger to a withdrawal stops running, so
// that the remaining finger does not keep everything else from starting.
TEST_F(PinchAndMove, AWithdrawnFingerEndsTheRunningGesture) {
  run({{ViewRow::down, 1, -50, 0}, {ViewRow::down, 2, 50, 0}, {ViewRow::move, 2, 150, 0},
       {ViewRow::move, 2, 150, 0}});
  ASSERT_EQ(pinch().get_state(), S::Active);
  run({{ViewRow::cancel, 1, -50, 0}});
  EXPECT_EQ(pinch().get_state(), S::Attention);
  EXPECT_FALSE(core->has_registered_interactions());
  // The zoom shown so far stays.
  EXPECT_NEAR(core->get_view_scale(), 2.0, 1e-9);
  run({{ViewRow::up, 2, 150, 0}});
  EXPECT_EQ(pinch().get_state(), S::Inactive);
}

// Escape ends a running pan where it is shown; the finger still down moves
// nothing afterwards and its release changes nothing.
TEST_F(PinchAndMove, EscapeEndsARunningPanWhereItIsShown) {
  run({{ViewRow::down, 1, 0, 0}, {ViewRow::move, 1, 40, 0}, {ViewRow::move, 1, 60, 10}});
  ASSERT_EQ(pinch().get_state(), S::Active);
  core->on_escape_key();
  EXPECT_EQ(pinch().get_state(), S::Inactive);
  EXPECT_FALSE(core->has_registered_interactions());
  EXPECT_NEAR(view().displayTransform.tx, 60, 1e-9);
  EXPECT_NEAR(view().displayTransform.ty, 10, 1e-9);
  run({{ViewRow::move, 1, 200, 200}, {ViewRow::up, 1, 200, 200}});
  EXPECT_NEAR(view().displayTransform.tx, 60, 1e-9);
  EXPECT_NEAR(view().displayTransform.ty, 10, 1e-9);
  EXPECT_FALSE(core->has_registered_interactions());
}

}  // namespace
