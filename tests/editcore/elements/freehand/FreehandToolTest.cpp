// The free-hand tool scripted from the first press to the end of its run
// through the EditCore's dispatch: by a tap, by the release delay, by Escape
// and by another tool; a second finger, repeated positions, early and late
// timers, the preview and the prototype's style.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/core/CoreConfig.h"
#include "editcore/element/ElementKind.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/elements/freehand/FreehandFixture.h"
#include "editcore/elements/freehand/Interaction_NewFreehand.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/support/TouchScript.h"

namespace freehand_tool_test {

using R = TouchRow;

// Plays scripted touch and timer rows into a core whose free-hand tool has been started, then
// checks what the run left behind: elements, undo steps and the id told to the ui. The rows carry
// their own times, so the release delay is tested by numbers and not by waiting. Strokes collect
// in the tool while the run lasts and become one element when it ends, so a test looks at the tool
// during the run and at the document afterwards. The tool has to be started before the rows are
// played.
class FreehandTool : public FreehandFixture {
 public:
  void SetUp() override {
    FreehandFixture::SetUp();
    const ElementKind kind = GFreehand::kind();
    // Registers the makers that the element kind itself lists, so the starter is tested with the
    // kind's own table. Runs calls SetUp again for each case, which sets the same makers anew.
    for (const auto& [type, maker] : kind.tools) ToolStarterMakers::set_maker(type, maker);
  }
  std::vector<std::shared_ptr<GFreehand>> elements() const {
    std::vector<std::shared_ptr<GFreehand>> out;
    // The document may hold elements of other types; the cast gives null for those and they are
    // skipped.
    for (const auto& e : core->get_elements())
      if (auto f = std::dynamic_pointer_cast<GFreehand>(e)) out.push_back(f);
    return out;
  }
  // Null when no interaction is active and also when another tool's is, so a null result means
  // that the free-hand run is over.
  std::shared_ptr<Interaction_NewFreehand> tool() const {
    return std::dynamic_pointer_cast<Interaction_NewFreehand>(core->get_tool_interaction());
  }
  // An index below 0 counts as no step done, so a run that made nothing compares equal to 0.
  int done_steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  // A stroke of touch id from (x, y) to the right in n steps of 10 image units, from time t on.
  static std::vector<TouchRow> stroke(int32_t id, double x, double y, int n, double t, bool release = true) {
    std::vector<TouchRow> rows{{R::down, id, x, y, t}};
    // The y values alternate between y and y + 3, so neighbouring positions differ in both
    // coordinates. With n = 3 from (0, 0) the touch visits (0, 0), (10, 3), (20, 0) and (30, 3).
    for (int k = 1; k <= n; ++k) rows.push_back({R::move, id, x + 10 * k, y + (k % 2) * 3, t + 0.01 * k});
    // The release repeats the position of the last move, 0.01 after it: ten steps from time 0 end
    // at (100, 0) at 0.11. The delay cases count from that moment.
    if (release) rows.push_back({R::up, id, x + 10 * n, y + (n % 2) * 3, t + 0.01 * (n + 1)});
    return rows;
  }
  static std::vector<TouchRow> tap(int32_t id, double x, double y, double t) {
    return {{R::down, id, x, y, t}, {R::up, id, x, y, t + 0.05}};
  }
  // The parts are put one after the other and not sorted by time, so the caller has to pass them
  // in the order in which they happen.
  static std::vector<TouchRow> join(std::vector<std::vector<TouchRow>> parts) {
    std::vector<TouchRow> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
};

TEST_F(FreehandTool, TheStarterArmsTheTool) {
  EXPECT_TRUE(ToolStarterMakers::has_maker(ToolType_Freehand));
  core->start_freehand_tool();
  ASSERT_NE(tool(), nullptr);
  EXPECT_EQ(tool()->get_debug_name(), "new freehand");
  EXPECT_EQ(tool()->get_end_delay(), 1.0) << "without preferences";
}

TEST_F(FreehandTool, Runs) {
  struct {
    const char* name;
    std::vector<TouchRow> rows;
    int strokes;  // of the one element made; 0: none made
    bool escape_at_end;
  } cases[] = {
      {"a tap as the first action", tap(1, 0, 0, 0), 0, false},
      {"two strokes, then a tap", join({stroke(1, 0, 0, 10, 0), stroke(2, 0, 50, 10, 0.5), tap(3, 5, 5, 0.9)}), 2,
       false},
      {"a stroke ended by the delay", join({stroke(1, 0, 0, 10, 0), {{R::timer, 0, 0, 0, 1.2}}}), 1, false},
      {"a new stroke before the delay keeps the run going",
       join({stroke(1, 0, 0, 10, 0), stroke(2, 0, 50, 10, 0.6), {{R::timer, 0, 0, 0, 1.2}},
             stroke(3, 0, 90, 10, 1.3), {{R::timer, 0, 0, 0, 2.5}}}),
       3, false},
      {"early, then late timers", join({stroke(1, 0, 0, 10, 0), {{R::timer, 0, 0, 0, 0.5}, {R::timer, 0, 0, 0, 3}}}),
       1, false},
      {"a timer while a stroke is drawn does nothing",
       join({stroke(1, 0, 0, 10, 0), stroke(2, 0, 50, 10, 2, false), {{R::timer, 0, 0, 0, 5}, {R::up, 2, 100, 50, 5.1}},
             tap(3, 0, 0, 5.3)}),
       2, false},
      {"a second finger neither starts nor ends a stroke",
       join({{{R::down, 1, 0, 0, 0}, {R::move, 1, 10, 0, 0.01}, {R::down, 2, 50, 50, 0.02},
              {R::move, 2, 60, 50, 0.03}, {R::up, 2, 60, 50, 0.04}, {R::move, 1, 20, 5, 0.05},
              {R::up, 1, 20, 5, 0.06}},
             tap(3, 0, 0, 0.3)}),
       1, false},
      {"Escape ends the run with what it drew", stroke(1, 0, 0, 10, 0), 1, true},
      {"Escape while nothing was fitted", {{R::down, 1, 0, 0, 0}}, 0, true},
  };
  // The timer cases rest on the default delay of 1.0, counted from the last release. A stroke from
  // 0 is released at 0.11, so a timer at 0.5 is too early and one at 1.2 ends the run. With a
  // second stroke released at 0.71, the timer at 1.2 comes only 0.49 later and the run goes on.
  for (const auto& c : cases) {
    // Each case needs its own document and history, as the counts below are absolute: one element
    // and one step at most.
    SetUp();
    core->start_freehand_tool();
    ASSERT_NE(tool(), nullptr) << c.name;
    play(*core, graphics.get(), c.rows);
    if (c.escape_at_end) core->on_escape_key();
    const auto made = elements();
    EXPECT_EQ(made.size(), c.strokes ? 1u : 0u) << c.name;
    // The whole run is one undo step, however many strokes it has; a run without strokes leaves no
    // step.
    EXPECT_EQ(done_steps(), c.strokes ? 1 : 0) << c.name;
    if (!made.empty()) {
      EXPECT_EQ(made[0]->get_num_strokes(), c.strokes) << c.name;
      EXPECT_NE(made[0]->get_id(), 0) << c.name;
      // Step 1 is the only one, so its snapshot has to hold the new element already.
      EXPECT_EQ(core->get_undo_history().get_snapshot(1).dump().find("freehand") != std::string::npos, true);
    }
    EXPECT_EQ(tool(), nullptr) << c.name << ": the run ended the tool";
    // Stops here on an empty list, since back() below needs an entry.
    ASSERT_FALSE(ui.finished_elements.empty()) << c.name;
    // The end of the run is reported even if nothing was made, with 0 in place of an id. That is
    // why a real element's id must not be 0.
    EXPECT_EQ(ui.finished_elements.back().second, made.empty() ? 0 : made[0]->get_id()) << c.name;
  }
}

TEST_F(FreehandTool, WithoutDelayOnlyATapEndsTheRun) {
  ScopedTestPreferences prefs;
  prefs.prefs().drawing_tools.freehand_release_delay_secs = 0;
  core->start_freehand_tool();
  // A delay of 0 switches the timed end off: no timer is requested, and a timer row that arrives
  // at 100 anyway leaves the run open.
  play(*core, graphics.get(), join({stroke(1, 0, 0, 10, 0), {{R::timer, 0, 0, 0, 100}}}));
  EXPECT_TRUE(ui.timers.empty());
  EXPECT_TRUE(elements().empty());
  ASSERT_NE(tool(), nullptr);
  play(*core, graphics.get(), tap(2, 0, 0, 101));
  EXPECT_EQ(elements().size(), 1u);
}

TEST_F(FreehandTool, TheDelayComesFromThePreferences) {
  ScopedTestPreferences prefs;
  prefs.prefs().drawing_tools.freehand_release_delay_secs = 2.5;
  core->start_freehand_tool();
  // The release is at 0.11, so the timer at 2.0 comes after 1.89 and is too early for 2.5. The one
  // at 2.62 below comes after 2.51 and ends the run.
  play(*core, graphics.get(), join({stroke(1, 0, 0, 10, 0), {{R::timer, 0, 0, 0, 2.0}}}));
  ASSERT_FALSE(ui.timers.empty());
  EXPECT_EQ(ui.timers.back(), 2.5);
  EXPECT_TRUE(elements().empty());
  play(*core, graphics.get(), {{R::timer, 0, 0, 0, 2.62}});
  EXPECT_EQ(elements().size(), 1u);
}

TEST_F(FreehandTool, AnotherToolEndsTheRun) {
  core->start_freehand_tool();
  play(*core, graphics.get(), stroke(1, 0, 0, 10, 0));
  // The stroke is already released but neither a tap nor a timer has followed; starting the other
  // tool must still keep what was drawn.
  core->start_area_tool(false);
  EXPECT_EQ(elements().size(), 1u);
  EXPECT_EQ(done_steps(), 1);
}

TEST_F(FreehandTool, RepeatedPositionsAreDropped) {
  core->start_freehand_tool();
  play(*core, graphics.get(),
       {{R::down, 1, 0, 0, 0}, {R::move, 1, 0, 0, 0.01}, {R::move, 1, 10, 0, 0.02}, {R::move, 1, 10, 0, 0.03},
        {R::move, 1, 20, 0, 0.04}, {R::move, 1, 20, 0, 0.05}});
  ASSERT_NE(tool(), nullptr);
  // Six rows leave three samples. There is no release in the script, so the samples are read while
  // the stroke is still being drawn.
  EXPECT_EQ(tool()->get_samples(), (std::vector<GPoint>{GPoint(0, 0), GPoint(10, 0), GPoint(20, 0)}));
}

TEST_F(FreehandTool, PreviewAndPrototypeStyle) {
  auto prototype = std::dynamic_pointer_cast<GFreehand>(core->get_element_prototypes().get("freehand"));
  ASSERT_NE(prototype, nullptr);
  prototype->set_color(ElementColor::from_index(4));
  prototype->set_line_width(true, 7);
  prototype->set_outline_width(true, 2);
  core->start_freehand_tool();
  play(*core, graphics.get(), stroke(1, 0, 0, 3, 0, false));
  ASSERT_NE(tool(), nullptr);
  EXPECT_EQ(tool()->get_preview_color(), ElementColor::from_index(4));
  EXPECT_EQ(tool()->get_preview_line_width(), 7);
  tool()->draw(graphics.get(), 0);
  auto* preview = dynamic_cast<FakeClipperDrawData*>(tool()->get_preview_draw_data().get());
  ASSERT_NE(preview, nullptr);
  // Four positions make three lines of part 1, in the prototype's colour, opaque.
  EXPECT_EQ(preview->segments, 3);
  // The alpha byte is forced to 255, whatever alpha the colour itself gives.
  EXPECT_EQ(preview->layer_colors.at(1), ElementColor::from_index(4).to_rgba(false, 0, false) | 0xff000000u);
  EXPECT_EQ(preview->drawn_layers, (std::vector<int32_t>{1}));
  play(*core, graphics.get(), {{R::up, 1, 30, 3, 0.05}});
  // The preview colour follows the prototype at each touch-down.
  prototype->set_color(ElementColor::from_index(5));
  play(*core, graphics.get(), stroke(2, 0, 50, 3, 0.1, false));
  EXPECT_EQ(tool()->get_preview_color(), ElementColor::from_index(5));
  tool()->draw(graphics.get(), 0);
  // The record was not cleared since the first draw: its 1 comes first, then the second draw adds
  // 1 for the finished stroke and 2 for the one in progress. The pointer is the one taken at the
  // first draw, so the tool has to keep the same draw data through the run.
  EXPECT_EQ(preview->drawn_layers, (std::vector<int32_t>{1, 1, 2}));
  play(*core, graphics.get(), join({{{R::up, 2, 30, 53, 0.2}}, tap(3, 0, 0, 0.3)}));
  const auto made = elements();
  ASSERT_EQ(made.size(), 1u);
  for (const auto& s : made[0]->get_strokes()) {
    EXPECT_EQ(s.line_width, 7);
    EXPECT_EQ(s.outline_width, 2);
  }
  // The strokes take the colour the prototype had when they were fitted.
  EXPECT_EQ(made[0]->get_strokes()[0].color, ElementColor::from_index(4));
  EXPECT_EQ(made[0]->get_strokes()[1].color, ElementColor::from_index(5));
}

}  // namespace freehand_tool_test
