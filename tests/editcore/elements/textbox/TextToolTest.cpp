// The text tool scripted from press to release through the real EditCore
// dispatch: the box and its arrow, the id it finishes with, the entry
// preference with and without the multiple flag, cancels and Escape.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/core/CoreConfig.h"
#include "editcore/editor/Tool.h"
#include "editcore/element/ElementKind.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/elements/textbox/Interaction_NewText.h"
#include "editcore/elements/textbox/TextBoxFixture.h"
#include "editcore/input/Touch.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/support/TouchScript.h"

namespace text_tool_test {

using R = TouchRow;

// Plays scripted touches through the real EditCore and checks what the text tool leaves behind. A
// test arms the tool with start_text_tool, plays the rows built by place, then reads the outcome
// from the core's elements, its undo history and the calls recorded by ui. The tool has to be
// armed before the rows are played, and a script without its release keeps the tool in
// mid-placement, so ids, cancels and Escape can be tested there.
class TextTool : public TextBoxFixture {
 public:
  // The base SetUp comes first because it builds the core. The makers are registered through
  // static calls, not on that core, so a test that runs SetUp again for a new core simply sets
  // them again.
  void SetUp() override {
    TextBoxFixture::SetUp();
    const ElementKind text = GText::kind();
    for (const auto& [type, maker] : text.tools) ToolStarterMakers::set_maker(type, maker);
  }
  // Keeps the core's element order; tests take back() as the box placed last.
  std::vector<std::shared_ptr<GText>> boxes() const {
    std::vector<std::shared_ptr<GText>> out;
    for (const auto& e : core->get_elements())
      if (auto t = std::dynamic_pointer_cast<GText>(e)) out.push_back(t);
    return out;
  }
  // A negative history index counts as zero steps. Tests compare this with a value taken before
  // the gesture, so steps recorded earlier don't matter.
  int done_steps() const { return std::max(0, core->get_undo_history().get_current_index()); }
  // Null both when no tool is armed and when the armed one is of another type.
  std::shared_ptr<Interaction_NewText> tool() const {
    return std::dynamic_pointer_cast<Interaction_NewText>(core->get_tool_interaction());
  }
  // Presses at spot, where the arrow tip will be, and ends at box, the centre. From (100, 100) to
  // (400, 300) the first move passes (250, 200). Without release, touch 1 stays down and later
  // rows must continue after 0.1.
  static std::vector<TouchRow> place(GPoint spot, GPoint box, bool release = true) {
    std::vector<TouchRow> rows{{R::down, 1, spot.x, spot.y, 0},
                               {R::move, 1, (spot.x + box.x) / 2, (spot.y + box.y) / 2, 0.05},
                               {R::move, 1, box.x, box.y, 0.1}};
    if (release) rows.push_back({R::up, 1, box.x, box.y, 0.15});
    return rows;
  }
};

TEST_F(TextTool, TheStarterArmsTheToolAndTheToolBarFindsIt) {
  EXPECT_TRUE(ToolStarterMakers::has_maker(ToolType_TextNote));
  EXPECT_TRUE(Tool(ToolType_TextNote, 0).has_starter());
  core->start_text_tool(true);
  ASSERT_NE(tool(), nullptr);
  EXPECT_EQ(tool()->get_debug_name(), "new text");
  EXPECT_TRUE(tool()->is_multiple());
}

TEST_F(TextTool, PressDragAndReleasePlaceOneBoxWithOneArrowAsOneStep) {
  core->start_text_tool(false);
  const int before = done_steps();
  play(*core, graphics.get(), place(GPoint(100, 100), GPoint(400, 300)));
  const auto all = boxes();
  ASSERT_EQ(all.size(), 1u);
  const auto& t = all[0];
  EXPECT_EQ(t->get_center(), GPoint(400, 300));
  ASSERT_EQ(t->get_num_arrows(), 1u);
  EXPECT_EQ(t->get_arrow(0).end_point, GPoint(100, 100));
  EXPECT_EQ(t->get_arrow(0).start_offset.x, 0);
  EXPECT_EQ(t->get_border_margin_mode(), GText::margin_relative);
  EXPECT_EQ(done_steps(), before + 1);
  EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
  EXPECT_TRUE(t->is_active());
  ASSERT_FALSE(ui.finished_elements.empty());
  // The id reported to the control must be the one the box ends up with, since it can change on
  // release.
  EXPECT_EQ(ui.finished_elements.back().second, t->get_id());
  core->get_undo_history().undo();
  EXPECT_TRUE(boxes().empty());
}

TEST_F(TextTool, TheBoxFinishesWithTheSmallestFreeIdAfterItWasAdded) {
  add_box(GPoint(0, 0));
  add_box(GPoint(10, 0));
  core->start_text_tool(false);
  play(*core, graphics.get(), place(GPoint(100, 100), GPoint(300, 300), false));
  ASSERT_NE(tool(), nullptr);
  ASSERT_TRUE(tool()->get_new_text());
  // The two boxes added before hold 1 and 2, so the new one gets 3 while it is being placed. On
  // release the smallest free id is sought while the box itself still occupies 3, which gives 4.
  EXPECT_EQ(tool()->get_new_text()->get_id(), 3);
  play(*core, graphics.get(), {{R::up, 1, 300, 300, 0.2}});
  EXPECT_EQ(boxes().back()->get_id(), 4);
}

TEST_F(TextTool, TheEntryOpensByThePreferenceAndTheMultipleFlag) {
  struct Case {
    int32_t opening;
    bool multiple;
    bool opens;
  };
  // Opening 0 opens no entry, 1 opens it only with the multiple flag, and 2 opens it either way.
  const Case cases[] = {{0, false, false}, {0, true, false}, {1, false, false},
                        {1, true, true},   {2, false, true}, {2, true, true}};
  for (const Case& c : cases) {
    // Scoped to one pass of the loop, so the check after the loop runs without these preferences.
    ScopedTestPreferences prefs;
    prefs.prefs().drawing_tools.text_entry_opening = c.opening;
    ui.text_entries.clear();
    core->start_text_tool(c.multiple);
    play(*core, graphics.get(), place(GPoint(100, 100), GPoint(300, 300)));
    const int32_t id = boxes().back()->get_id();
    EXPECT_EQ(ui.text_entries, c.opens ? std::vector<int32_t>{id} : std::vector<int32_t>{})
        << c.opening << " " << c.multiple;
    EXPECT_EQ(tool() != nullptr, c.multiple) << "the tool stays armed only for several boxes";
    // With the multiple flag the tool is still armed here; Escape ends it before the next case.
    core->on_escape_key();
  }
  // Without preferences: open when placing several.
  ui.text_entries.clear();
  core->start_text_tool(true);
  play(*core, graphics.get(), place(GPoint(100, 100), GPoint(300, 300)));
  EXPECT_EQ(ui.text_entries.size(), 1u);
}

TEST_F(TextTool, CancelsRemoveTheBoxAndEndTheTool) {
  struct Case {
    const char* what;
    int32_t cancelled_touch;
  };
  for (const Case& c : {Case{"the creating touch", 1}, Case{"another touch", 2}}) {
    // Gives each case a new core with an empty document and history.
    SetUp();
    core->start_text_tool(false);
    const int before = done_steps();
    play(*core, graphics.get(), place(GPoint(100, 100), GPoint(300, 300), false));
    ASSERT_NE(tool(), nullptr);
    Touch cancel;
    // The cancel is handed straight to the tool instead of being played. Touch 2 was never
    // pressed, yet cancelling it must end the placement just as touch 1 does.
    cancel.id = c.cancelled_touch;
    cancel.graphics = graphics.get();
    tool()->touchCancel(cancel);
    EXPECT_TRUE(boxes().empty()) << c.what;
    EXPECT_EQ(done_steps(), before) << c.what;
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u) << c.what;
    EXPECT_EQ(tool(), nullptr) << c.what;
    // The ended tool never touches the removed box again.
    play(*core, graphics.get(), {{R::move, 1, 500, 500, 0.3}, {R::up, 1, 500, 500, 0.4}});
    EXPECT_TRUE(boxes().empty()) << c.what;
  }
}

// Escape while a box is being placed leaves it in the document: that
// change must be an undo step.
TEST_F(TextTool, EscapeWhilePlacingKeepsTheBoxAsARecordedStep) {
  core->start_text_tool(false);
  const int before = done_steps();
  play(*core, graphics.get(), place(GPoint(100, 100), GPoint(300, 300), false));
  core->on_escape_key();
  ASSERT_EQ(boxes().size(), 1u);
  // Unlike a cancel, which leaves the count unchanged, Escape adds one step, and undoing that step
  // removes the box.
  EXPECT_EQ(done_steps(), before + 1);
  EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
  core->get_undo_history().undo();
  EXPECT_TRUE(boxes().empty());
}

}  // namespace text_tool_test
