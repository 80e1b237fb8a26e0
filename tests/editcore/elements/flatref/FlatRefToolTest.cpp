// The flat-reference tool scripted from press to release through the real
// EditCore dispatch, and the interactions a flat reference hands out.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/core/CoreConfig.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/elements/flatref/FlatRefFixture.h"
#include "editcore/elements/flatref/Interaction_NewFlatRef.h"
#include "editcore/interaction/InteractionEntry.h"
#include "editcore/support/TestElement.h"
#include "editcore/support/TouchScript.h"

namespace {

using R = TouchRow;

class FlatRefTool : public FlatRefFixture {
 public:
  void SetUp() override {
    FlatRefFixture::SetUp();
    // Other tests of this program may have replaced the built-in maker.
    ToolStarterMakers::set_maker(ToolType_FlatRef, Interaction_NewFlatRef::maker());
  }
  std::vector<std::shared_ptr<GFlatRef>> references() const {
    std::vector<std::shared_ptr<GFlatRef>> out;
    for (const auto& e : core->get_elements())
      if (auto r = std::dynamic_pointer_cast<GFlatRef>(e)) out.push_back(r);
    return out;
  }
  std::shared_ptr<Interaction_NewFlatRef> tool() const {
    return std::dynamic_pointer_cast<Interaction_NewFlatRef>(core->get_tool_interaction());
  }
};

TEST_F(FlatRefTool, TheStarterArmsTheTool) {
  core->start_flatref_tool();
  ASSERT_NE(tool(), nullptr);
  EXPECT_EQ(tool()->get_editcore(), core.get());
  EXPECT_EQ(tool()->get_debug_name(), "new flatref");
}

TEST_F(FlatRefTool, ATapLeavesNothing) {
  core->start_flatref_tool();
  const int before = steps();
  play(*core, graphics.get(), {{R::down, 1, 10, 10, 0}, {R::up, 1, 10, 10, 0.1}});
  EXPECT_TRUE(references().empty());
  EXPECT_EQ(steps(), before);
  ASSERT_FALSE(ui.finished_elements.empty());
  EXPECT_EQ(ui.finished_elements.back(), std::make_pair(false, 0));
  EXPECT_TRUE(ui.entries.empty());
}

TEST_F(FlatRefTool, ADragMakesAReferenceThatTheUnattachedElementsAttachTo) {
  auto free = std::make_shared<TestElement>();
  free->points = {GPoint(300, 300)};
  core->add_element(free);
  core->start_flatref_tool();
  const int before = steps();
  // Within the view (100 x 80 units about the origin), so that no position is pulled inside.
  play(*core, graphics.get(), {{R::down, 1, -20, -10, 0}, {R::move, 1, 0, 20, 0.1}, {R::move, 1, 10, 30, 0.2},
                               {R::up, 1, 10, 30, 0.3}});
  const auto refs = references();
  ASSERT_EQ(refs.size(), 1u);
  const auto& r = refs[0];
  EXPECT_EQ(r->get_point(0), GPoint(-20, -10));
  EXPECT_EQ(r->get_point(1), GPoint(10, 30));  // 50 image units long
  EXPECT_EQ(steps(), before + 1);
  EXPECT_NE(r->get_id(), free->get_id());
  EXPECT_EQ(free->get_reference_id(), r->get_id());
  ASSERT_EQ(ui.entries.size(), 1u);
  EXPECT_EQ(ui.entries[0].id, r->get_id());
  EXPECT_EQ(ui.entries[0].index, 0);
  EXPECT_EQ(ui.entries[0].options, 0x00000002u);  // lengths, no lone zero: a reference is never 0 long
  EXPECT_EQ(ui.finished_elements.back(), std::make_pair(true, r->get_id()));
  // The magnifier followed the moving end and closed.
  EXPECT_EQ(ui.opened, std::vector<int32_t>{1});
  EXPECT_EQ(ui.closed, std::vector<int32_t>{7});
  // One undo step takes it all back.
  core->undo();
  EXPECT_TRUE(references().empty());
}

TEST_F(FlatRefTool, TheMovingEndSnapsToTheAxesThroughTheStartAndHolds) {
  core->start_flatref_tool();
  // Fast enough for the full 2 mm: 1 unit off the horizontal through the start.
  play(*core, graphics.get(), {{R::down, 1, 0, 0, 0}, {R::move, 1, 30, 1, 0.1}});
  ASSERT_NE(tool(), nullptr);
  ASSERT_NE(tool()->get_new_reference(), nullptr);
  EXPECT_TRUE(tool()->is_snapped());
  EXPECT_EQ(tool()->get_new_reference()->get_point(1), GPoint(30, 0));
  // Slow now, but within the 2 mm hold radius: it stays on the line.
  play(*core, graphics.get(), {{R::move, 1, 31, 1.8, 1.1}});
  EXPECT_EQ(tool()->get_new_reference()->get_point(1), GPoint(31, 0));
  // Beyond the hold radius and slow: free.
  play(*core, graphics.get(), {{R::move, 1, 32, 4, 2.1}});
  EXPECT_FALSE(tool()->is_snapped());
  EXPECT_EQ(tool()->get_new_reference()->get_point(1), GPoint(32, 4));
  // The vertical through the start as well.
  play(*core, graphics.get(), {{R::move, 1, 1, 35, 2.2}});
  EXPECT_EQ(tool()->get_new_reference()->get_point(1), GPoint(0, 35));
  play(*core, graphics.get(), {{R::up, 1, 1, 35, 2.3}});
  ASSERT_EQ(references().size(), 1u);
  EXPECT_EQ(references()[0]->get_point(1), GPoint(0, 35));
}

TEST_F(FlatRefTool, EscapeWhileDrawing) {
  const struct {
    const char* name;
    double end_x;
    bool kept;
  } cases[] = {
      {"a bar long enough stays as one finished step", 40, true},
      {"a bar of 0.1 or less is removed and leaves no step", 0.1, false},
  };
  for (const auto& c : cases) {
    SetUp();
    core->start_flatref_tool();
    const int before = steps();
    play(*core, graphics.get(), {{R::down, 1, 0, 0, 0}, {R::move, 1, c.end_x, 0, 3}});
    ASSERT_EQ(references().size(), 1u) << c.name;
    core->on_escape_key();
    EXPECT_EQ(references().size(), c.kept ? 1u : 0u) << c.name;
    // The step is closed at once, not when the tool is destroyed.
    EXPECT_EQ(steps(), before + (c.kept ? 1 : 0)) << c.name;
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u) << c.name;
    play(*core, graphics.get(), {{R::up, 1, c.end_x, 0, 3.1}});
    EXPECT_EQ(references().size(), c.kept ? 1u : 0u) << c.name;
    core.reset();
  }
}

TEST_F(FlatRefTool, ACancelledTouchLeavesNothing) {
  core->start_flatref_tool();
  const int before = steps();
  play(*core, graphics.get(), {{R::down, 1, 0, 0, 0}, {R::move, 1, 60, 0, 0.1}, {R::cancel, 1, 60, 0, 0.2}});
  EXPECT_TRUE(references().empty());
  EXPECT_EQ(steps(), before);
}

TEST_F(FlatRefTool, InteractionsByStateAndLocks) {
  auto r = add_flatref(GPoint(0, 0), GPoint(100, 0), 500);
  auto offered = [&] {
    std::vector<InteractionEntry> entries;
    r->collect_interactions(entries);
    std::vector<Interaction*> out;
    for (auto& e : entries) out.push_back(e.get_interaction());
    return out;
  };
  auto inactive = offered();
  ASSERT_FALSE(inactive.empty());
  EXPECT_EQ(inactive[0], &r->get_activation());
  r->set_active(true);
  auto active = offered();
  ASSERT_GE(active.size(), 4u);
  EXPECT_EQ(active[0], &r->get_drag_point(0));
  EXPECT_EQ(active[1], &r->get_drag_point(1));
  EXPECT_EQ(active[2], &r->get_drag_line());
  EXPECT_EQ(active[3], &r->get_select());
  r->set_locks(GElement::kLockGeometry, true);
  EXPECT_EQ(offered()[0], &r->get_activation());
}

TEST_F(FlatRefTool, ATapOnTheActiveBarOpensTheValueEntry) {
  auto r = add_flatref(GPoint(0, 0), GPoint(100, 0), 500);
  // Inactive: a tap activates it.
  play(*core, graphics.get(), {{R::down, 1, 50, 0.5, 0}, {R::up, 1, 50, 0.5, 0.05}});
  EXPECT_TRUE(r->is_active());
  EXPECT_TRUE(ui.entries.empty());
  play(*core, graphics.get(), {{R::down, 2, 50, 0.5, 1}, {R::up, 2, 50, 0.5, 1.05}});
  ASSERT_EQ(ui.entries.size(), 1u);
  EXPECT_EQ(ui.entries[0].id, r->get_id());
}

}  // namespace
