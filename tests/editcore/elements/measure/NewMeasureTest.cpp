// Drawing measures and lines with their tools, and dragging a measure's
// label along its line.

#include <gtest/gtest.h>

#include <cmath>

#include "MeasureFixture.h"
#include "editcore/undo/UndoHistory.h"
#include "editcore/elements/measure/DragLabel_Glue.h"
#include "editcore/elements/measure/Interaction_NewMeasure.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/style/LineCap.h"
#include "editcore/support/TouchScript.h"

namespace {

class NewMeasure : public MeasureFixture {
 public:
  // Keeps the order of the document and skips other elements such as references, so a measure
  // drawn last is the last entry.
  std::vector<std::shared_ptr<GMeasure>> measures() const {
    std::vector<std::shared_ptr<GMeasure>> out;
    for (const auto& e : core->get_elements())
      if (auto m = std::dynamic_pointer_cast<GMeasure>(e)) out.push_back(m);
    return out;
  }
  void draw(GPoint a, GPoint b) {
    // A full gesture of one finger with a stop halfway: from (10, 10) to (110, 10) it passes (60,
    // 10) before reaching the end and lifting there.
    play(*core, graphics.get(),
         {{TouchRow::down, 1, a.x, a.y, 1.0}, {TouchRow::move, 1, (a.x + b.x) / 2, (a.y + b.y) / 2, 1.1},
          {TouchRow::move, 1, b.x, b.y, 1.2}, {TouchRow::up, 1, b.x, b.y, 1.3}});
  }
};

TEST_F(NewMeasure, ADragMakesOneMeasureInOneStep) {
  core->start_measure_tool(false, "");
  // Counted after the tool has started, so that only steps of the drawing itself make a
  // difference.
  const int before = steps();
  draw({10, 10}, {110, 10});
  const auto list = measures();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->get_point(0), GPoint(10, 10));
  EXPECT_EQ(list[0]->get_point(1), GPoint(110, 10));
  EXPECT_EQ(list[0]->get_line_cap(1)->get_type(), LineCap::arrow);
  EXPECT_EQ(steps(), before + 1);
  ASSERT_FALSE(ui.finished_elements.empty());
  EXPECT_EQ(ui.finished_elements.back(), std::make_pair(true, list[0]->get_id()));
  // Only the end being drawn, point 1, gets a magnifier, and it is opened once for the whole drag.
  EXPECT_EQ(ui.opened_magnifiers, std::vector<int32_t>{1});
  EXPECT_FALSE(ui.magnifier_moves.empty());
  // 7 is the id that the test control handed out on opening, so the tool has to close the very
  // magnifier it opened.
  EXPECT_EQ(ui.closed_magnifiers.front(), 7);
  // Undo takes it away again.
  core->undo();
  EXPECT_TRUE(measures().empty());
}

// A touch that goes down and up without moving must leave neither an element nor a step. The
// control is still told that the tool has finished, with false and the id 0 in place of a
// measure's.
TEST_F(NewMeasure, ATapMakesNothingAndLeavesNoStep) {
  core->start_measure_tool(true, "");
  const int before = steps();
  play(*core, graphics.get(), {{TouchRow::down, 1, 40, 40, 1.0}, {TouchRow::up, 1, 40, 40, 1.1}});
  EXPECT_TRUE(measures().empty());
  EXPECT_EQ(steps(), before);
  ASSERT_FALSE(ui.finished_elements.empty());
  EXPECT_EQ(ui.finished_elements.back(), std::make_pair(false, 0));
}

TEST_F(NewMeasure, TheLineToolDrawsPlainLines) {
  // Added before the tool starts, so that the new line has a reference to attach to; without one,
  // the unchanged end checked below would say little about length steps.
  auto reference = add<PerspectiveReference>();
  core->start_measure_tool(false, GMeasure::kLinePreset);
  draw({20, 20}, {113.3, 57.1});
  const auto list = measures();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->get_preset(), "line");
  EXPECT_EQ(list[0]->get_line_cap(0)->get_type(), LineCap::flat);
  EXPECT_TRUE(list[0]->is_label_hidden());
  // No length steps for a line, even attached.
  EXPECT_EQ(list[0]->get_point(1), GPoint(113.3, 57.1));
}

// The finger is still down when the values are read, so the reference must have been taken up and
// the length measured during the drag, not at its end.
TEST_F(NewMeasure, WithADefaultReferenceTheLabelMeasuresFromTheFirstMove) {
  auto reference = add<PerspectiveReference>();
  core->start_measure_tool(false, "");
  play(*core, graphics.get(), {{TouchRow::down, 1, 30, 30, 1.0}, {TouchRow::move, 1, 90, 60, 1.1}});
  const auto list = measures();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->get_reference_id(), reference->get_id());
  const DimensionValue v = value_of(*list[0]);
  EXPECT_FALSE(v.undefined);
  EXPECT_EQ(v.value, reference->transform.measure_length(list[0]->get_point(0), list[0]->get_point(1)));
}

// The second finger goes down, moves and lifts while the first is still drawing. The end has to
// stay with the first at (50, 0), and lifting the second must not finish the measure.
TEST_F(NewMeasure, ASecondTouchIsIgnored) {
  core->start_measure_tool(false, "");
  play(*core, graphics.get(),
       {{TouchRow::down, 1, 0, 0, 1.0}, {TouchRow::move, 1, 50, 0, 1.1}, {TouchRow::down, 2, 200, 200, 1.15},
        {TouchRow::move, 2, 250, 250, 1.2}, {TouchRow::up, 2, 250, 250, 1.25}, {TouchRow::up, 1, 50, 0, 1.3}});
  const auto list = measures();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->get_point(1), GPoint(50, 0));
}

// Escape ends a running drag in one of two ways, by the length reached: 80 is kept as one step,
// 0.05 is removed without a trace in the history.
TEST_F(NewMeasure, EscapeKeepsALongMeasureAsAStepAndDropsAShortOne) {
  struct {
    const char* name;
    double end_x;
    size_t kept;
    int new_steps;
  } cases[] = {{"long", 80, 1, 1}, {"short", 0.05, 0, 0}};
  for (const auto& c : cases) {
    // Each case needs a new core, since the first one leaves its tool and history behind.
    SetUp();
    core->start_measure_tool(false, "");
    const int before = steps();
    play(*core, graphics.get(), {{TouchRow::down, 1, 0, 0, 1.0}, {TouchRow::move, 1, c.end_x, 0, 1.1}});
    // Even the short measure is in the document while it is being drawn, so its absence afterwards
    // is the work of the escape key.
    ASSERT_EQ(measures().size(), 1u) << c.name;
    core->on_escape_key();
    EXPECT_EQ(measures().size(), c.kept) << c.name;
    EXPECT_EQ(steps(), before + c.new_steps) << c.name;
    if (c.kept) {
      // The step undoes exactly the measure.
      core->undo();
      EXPECT_TRUE(measures().empty()) << c.name;
    }
  }
}

// Unlike the escape key, which keeps a long measure, a cancelled touch drops the measure although
// it is already 60 long, and no step remains.
TEST_F(NewMeasure, ACancelledTouchRemovesTheMeasure) {
  core->start_measure_tool(false, "");
  const int before = steps();
  play(*core, graphics.get(),
       {{TouchRow::down, 1, 0, 0, 1.0}, {TouchRow::move, 1, 60, 0, 1.1}, {TouchRow::cancel, 1, 60, 0, 1.2}});
  EXPECT_TRUE(measures().empty());
  EXPECT_EQ(steps(), before);
}

// The drag ends at (100.4, 100.3), which is 0.5 from the other measure's end. The new end must
// take over that point exactly, hence the comparison without a tolerance.
TEST_F(NewMeasure, TheNewMeasureSnapsToAnotherOnesEnd) {
  add_measure({100, 100}, {200, 100});
  core->start_measure_tool(false, "");
  draw({0, 0}, {100.4, 100.3});
  const auto list = measures();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->get_point(1), GPoint(100, 100));
}

// ---------------------------------------------------------------- label drag

class LabelDrag : public MeasureFixture {
 public:
  // The base has to run first, because add_measure needs its core.
  void SetUp() override {
    MeasureFixture::SetUp();
    m = add_measure({0, 0}, {400, 0});
    glue = dynamic_cast<DragLabel_Glue*>(m->get_drag_label().get_glue());
    ASSERT_TRUE(glue);
  }
  std::shared_ptr<GMeasure> m;
  // Borrowed from the drag label of m, so it can be used only while m is alive.
  DragLabel_Glue* glue = nullptr;
};

// The cases run in sequence on one measure and each starts from the state the last one left, so
// their order matters. The pointer decides whether an end is passed: at x = 5 it is still on the
// line and the label is held at position 0, at x = -30 the label goes to the end. Past the ends
// the position runs on below 0 or above 1. More than three font sizes off the line, the label
// returns to the middle, 0.5.
TEST_F(LabelDrag, MovesAlongToTheEndsAndBackToTheMiddle) {
  const auto track = m->get_label_track();
  // The measure is horizontal, so the difference in x is the whole length of the track.
  const double track_len = track[1].x - track[0].x;
  const double f = m->get_label_dimension(0)->get_font_size();
  struct {
    const char* name;
    GPoint label, pointer;
    GMeasure::LabelMode mode;
    int end;
    double position;
  } cases[] = {
      {"along", {track[0].x + 0.25 * track_len, 0}, {100, 0}, GMeasure::along_line, 1, 0.25},
      {"past end 1", {450, 0}, {450, 0}, GMeasure::at_end, 1, 1.0 + (450 - track[1].x) / track_len},
      {"back between", {track[0].x + 0.75 * track_len, 5}, {300, 5}, GMeasure::along_line, 1, 0.75},
      {"before end 0", {-30, 0}, {-30, 0}, GMeasure::at_end, 0, (-30 - track[0].x) / track_len},
      {"before the track start", {track[0].x - 3, 0}, {5, 0}, GMeasure::along_line, 0, 0},
      {"far from the line", {200, 3 * f + 1}, {200, 3 * f + 1}, GMeasure::along_line, 0, 0.5},
  };
  for (const auto& c : cases) {
    glue->move_to(c.label, c.pointer);
    EXPECT_EQ(m->get_label_mode(), c.mode) << c.name;
    EXPECT_EQ(m->get_end_at_point(), c.end) << c.name;
    EXPECT_NEAR(m->get_position_along_line(), c.position, 1e-9) << c.name;
  }
}

// A step is judged by the state at the end of the drag compared with its start, not by the moves
// between. Going to 300 and back to the middle of the track therefore leaves none, while ending at
// 100 records one.
TEST_F(LabelDrag, ADragThatEndsWhereItBeganLeavesNoStep) {
  const int before = steps();
  glue->begin_drag();
  glue->move_to({300, 0}, {300, 0});
  const auto track = m->get_label_track();
  glue->move_to(midpoint(track[0], track[1]), {200, 0});
  glue->end_drag();
  EXPECT_EQ(steps(), before);
  glue->begin_drag();
  glue->move_to({100, 0}, {100, 0});
  glue->end_drag();
  EXPECT_EQ(steps(), before + 1);
  // Past an end the mode changes: that is a step too.
  glue->begin_drag();
  glue->move_to({100, 0}, {-100, 0});
  glue->end_drag();
  EXPECT_EQ(m->get_label_mode(), GMeasure::at_end);
  EXPECT_EQ(steps(), before + 1);  // merged with the drag before
  core->undo();
  // The measure is fetched from the document again, since an undo may have put another object in
  // the place of m. Its position is back at 0.5, which shows that the one undo took back both
  // merged drags.
  auto restored = std::dynamic_pointer_cast<GMeasure>(core->get_elements().back());
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->get_label_mode(), GMeasure::along_line);
  EXPECT_EQ(restored->get_position_along_line(), 0.5);
}

// Anywhere within the capsule around the text the distance is 0. Outside, it is the gap to the
// capsule's edge divided by the font size, so a point at the radius plus 2 font sizes gives 2. The
// grab position is the label's anchor, not the point touched.
TEST_F(LabelDrag, GrabDistanceCountsInFontSizesFromTheText) {
  const auto label = m->get_label_dimension(0);
  const double f = label->get_font_size();
  const GPoint centre = midpoint(label->get_capsule_p0(), label->get_capsule_p1());
  EXPECT_EQ(glue->get_grab_distance(centre).distance, 0);
  EXPECT_EQ(glue->get_grab_distance(centre).grab_position, label->get_anchor_position());
  const GPoint far(centre.x, centre.y + label->get_capsule_radius() + 2 * f);
  EXPECT_NEAR(glue->get_grab_distance(far).distance, 2, 1e-9);
}

}  // namespace
