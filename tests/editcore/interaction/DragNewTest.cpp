// The glue drag through the real EditCore with scripted touch tables. The
// graphics show 0.1 display millimetres per image unit: 1 mm is 10 units.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editcore/editor/EditCoreFixture.h"
#include "editcore/interaction/Interaction_DragNew.h"
#include "editcore/support/TapElement.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/support/TouchScript.h"

namespace {

using S = InteractionState;
using R = TouchRow;

// A glue whose grab area is a point at `grab`, within reach up to 40 units
// (distance 1); it records its calls.
class RecordingGlue : public Interaction_DragNew::Interaction_Drag_Glue {
 public:
  // References to the fixture's vectors let a test read the calls after the drag has taken the
  // glue over.
  explicit RecordingGlue(std::vector<std::string>& calls, std::vector<GPoint>& moves) : calls(calls), moves(moves) {}
  Interaction_DragNew::GrabDistance get_grab_distance(const GPoint& press) override {
    calls.push_back("grab");
    // The grab position goes back along with the distance, so the drag can work out its offset
    // from the press.
    return {point_distance(press, grab) / 40.0, grab};
  }
  void move_to(const GPoint& position, const GPoint&) override {
    calls.push_back("move");
    moves.push_back(position);
  }
  void begin_drag() override { calls.push_back("begin"); }
  void end_drag() override { calls.push_back("end"); }
  static double point_distance(const GPoint& a, const GPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
  GPoint grab{0, 0};
  std::vector<std::string>& calls;
  std::vector<GPoint>& moves;
};

// The drag owns the glue, and the plain glue pointer is there for changing it from a test. The
// vectors are declared before the drag, so they are destroyed after the glue that refers to them.
class DragNew : public EditCoreFixture {
 public:
  void SetUp() override {
    EditCoreFixture::SetUp();
    core->set_graphics(graphics);
    element = std::make_shared<TapElement>(GPoint(1000, 1000), GPoint(1100, 1000));
    core->add_element(element);
    auto g = std::make_unique<RecordingGlue>(calls, moves);
    glue = g.get();
    drag.set_glue(std::move(g));
    element->offered.push_back(&drag);
  }
  // The element holds a raw pointer to the drag member, which is destroyed before the element
  // member is.
  void TearDown() override { element->offered.clear(); }
  void run(const std::vector<TouchRow>& rows) { play(*core, graphics.get(), rows); }
  int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  std::vector<std::string> calls;
  std::vector<GPoint> moves;
  std::shared_ptr<TouchGraphics> graphics = std::make_shared<TouchGraphics>(0.1);
  std::shared_ptr<TapElement> element;
  Interaction_DragNew drag;
  RecordingGlue* glue = nullptr;
};

TEST_F(DragNew, AGrabDistanceOfOneIsTaken) {
  // 40 / 40 is exactly 1 and still taken; 40.4 / 40 is 1.01 and refused.
  const struct {
    double x;
    S state;
  } cases[] = {{40, S::Attention}, {40.4, S::Inactive}, {0, S::Attention}};
  for (const auto& c : cases) {
    drag.reset();
    run({{R::down, 1, c.x, 0, 0}});
    EXPECT_EQ(drag.get_state(), c.state) << c.x;
    run({{R::up, 1, c.x, 0, 0.05}});
  }
}

TEST_F(DragNew, HeldHalfASecondItBecomesReadyAndBeginsOnce) {
  run({{R::down, 1, 0, 0, 0}, {R::timer, 0, 0, 0, 0.4}});
  EXPECT_EQ(drag.get_state(), S::Attention);
  run({{R::timer, 0, 0, 0, 0.5}});
  EXPECT_EQ(drag.get_state(), S::Active);
  EXPECT_EQ(count("begin"), 1);
  run({{R::up, 1, 0, 0, 0.6}});
  EXPECT_EQ(count("end"), 1);
  EXPECT_EQ(drag.get_state(), S::Inactive);
}

TEST_F(DragNew, TheSlowdownScalesTheWholeWayFromThePress) {
  graphics->set_drag_slowdown(0.5);
  run({{R::down, 1, 0, 0, 0}, {R::move, 1, 39, 0, 0.1}});
  EXPECT_EQ(drag.get_state(), S::Attention);  // 3.9 mm of pointer, 1.95 mm dragged
  run({{R::move, 1, 41, 0, 0.2}});
  EXPECT_EQ(drag.get_state(), S::Active);
  // Scaling covers the distance before the start too: 100 * 0.5 = 50. Scaling only from the start
  // at 41 would give 41 + 29.5 = 70.5.
  run({{R::move, 1, 100, 0, 0.3}});
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), GPoint(50, 0));  // 10 mm of pointer: 5 mm dragged
  run({{R::move, 1, 200, 0, 0.4}, {R::up, 1, 200, 0, 0.5}});
  graphics->set_drag_slowdown(1);
}

TEST_F(DragNew, TheGrabOffsetIsKeptThroughout) {
  glue->grab = GPoint(3, 0);  // the press lands 3 units left of the grab position
  run({{R::down, 1, 0, 0, 0},
       {R::move, 1, 30, 0, 0.1},
       {R::move, 1, 60, 10, 0.2},
       {R::move, 1, 90, 20, 0.3},
       {R::up, 1, 120, 30, 0.4}});
  // The press at (0, 0) is 3 short of the grab position, so (60, 10) becomes (63, 10) and (90, 20)
  // becomes (93, 20). The move to 30 just starts the drag and the release at (120, 30) sends no
  // position, hence two entries.
  const std::vector<GPoint> expected = {{63, 10}, {93, 20}};
  EXPECT_EQ(moves, expected);
  EXPECT_EQ(calls.back(), "end");
}

TEST_F(DragNew, ARestingFingerMovesTheGlueBackBeforeTheEnd) {
  glue->grab = GPoint(3, 0);
  run({{R::down, 1, 0, 0, 0},
       {R::move, 1, 50, 0, 0.1},
       {R::move, 1, 100, 0, 0.2},
       {R::move, 1, 102, 0, 0.5},
       {R::move, 1, 104, 0, 0.6},
       {R::up, 1, 104, 0, 0.75}});
  ASSERT_GE(moves.size(), 3u);
  // 0.75 - 0.2 = 0.55 falls between samples, so the earlier one at 0.5 counts: x 102 plus the
  // offset 3. The last ordinary move had put the glue at 107.
  EXPECT_EQ(moves.back(), GPoint(105, 0));  // the position 0.2 s before the release, plus the offset
  // Three moves or more mean at least that many calls, so stepping back two from the end stays
  // inside the vector.
  const std::vector<std::string> tail(calls.end() - 2, calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"move", "end"}));
}

TEST_F(DragNew, ACancelEndsOnceWithoutAnotherMove) {
  run({{R::down, 1, 0, 0, 0}, {R::move, 1, 50, 0, 0.1}, {R::move, 1, 100, 0, 0.2}});
  ASSERT_EQ(drag.get_state(), S::Active);
  const int moved = count("move");
  // The move and the release come after the touch is cancelled, so they must reach the glue
  // neither as a move nor as a second end.
  run({{R::cancel, 1, 0, 0, 0.3}, {R::move, 1, 150, 0, 0.4}, {R::up, 1, 150, 0, 0.5}});
  EXPECT_EQ(count("end"), 1);
  EXPECT_EQ(count("move"), moved);
  EXPECT_EQ(drag.get_state(), S::Inactive);
}

TEST_F(DragNew, WithoutAGlueNoTouchIsTaken) {
  Interaction_DragNew bare;
  // Offered next to the fixture's own drag, and taken out again below because it is a local that
  // the list points to.
  element->offered.push_back(&bare);
  run({{R::down, 1, 0, 0, 0}, {R::move, 1, 100, 0, 0.1}, {R::timer, 0, 0, 0, 0.6}, {R::up, 1, 100, 0, 0.7}});
  EXPECT_EQ(bare.get_state(), S::Inactive);
  bare.draw(graphics.get(), 0);
  element->offered.pop_back();
}

}  // namespace
