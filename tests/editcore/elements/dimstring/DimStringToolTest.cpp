// The two chain tools scripted from press to release through the real
// EditCore dispatch: the snapped start, the default reference, the
// magnifier, the one "new-chain" step, and the ways a drawing ends early.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/core/CoreConfig.h"
#include "editcore/editor/Tool.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/elements/dimstring/DimStringFixture.h"
#include "editcore/elements/dimstring/Interaction_NewChain.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage_Canvas.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/TestPreferences.h"
#include "editcore/support/TouchScript.h"
#include "editcore/units/Dimension.h"

namespace dim_string_tool_test {

using R = TouchRow;

// A control that opens no magnifier.
class NoMagnifierUI : public RecordingUIControl {
 public:
  int32_t open_magnifier_for_element(const std::shared_ptr<GElement>& e, int32_t index, const GPoint& p) override {
    RecordingUIControl::open_magnifier_for_element(e, index, p);
    return -1;
  }
};

class DimStringTool : public DimStringFixture {
 public:
  void SetUp() override {
    DimStringFixture::SetUp();
    // One image unit is one display millimetre; the view spans x -50..50, y -40..40.
    graphics->set_mm_per_unit(1.0);
    // Other tests of this program may have replaced the maker.
    ToolStarterMakers::set_maker(ToolType_DimString, Interaction_NewChain::maker());
  }
  std::vector<std::shared_ptr<GDimString>> strings() const {
    std::vector<std::shared_ptr<GDimString>> out;
    for (const auto& e : core->get_elements())
      if (auto s = std::dynamic_pointer_cast<GDimString>(e)) out.push_back(s);
    return out;
  }
  std::shared_ptr<Interaction_NewChain> tool() const {
    return std::dynamic_pointer_cast<Interaction_NewChain>(core->get_tool_interaction());
  }
  // A flat reference 40 mm long along y = -20 from x = -30.
  std::shared_ptr<GFlatRef> add_bar() {
    auto r = std::make_shared<GFlatRef>();
    core->add_element(r);
    r->set_point(0, GPoint(-30, -20));
    r->set_point(1, GPoint(10, -20));
    DimensionValue v;
    v.unit_class = UnitClass::Length;
    v.value = 400;
    v.undefined = false;
    r->get_main_label()->get_dimension(0)->set_value(v);
    return r;
  }

  ScopedTestPreferences prefs;
};

TEST_F(DimStringTool, BothToolsDrawAStringFromPressToRelease) {
  for (const bool cumulative : {false, true}) {
    SCOPED_TRACE(cumulative);
    SetUp();
    auto bar = add_bar();
    // The start snaps onto a measure's end.
    auto measure = std::make_shared<GMeasure>();
    core->add_element(measure);
    measure->set_end_points(-30, -20, -45, -30);
    core->deactivateAllGElements(true);
    ui.magnifiers_opened.clear();
    ui.magnifier_moves.clear();
    ui.magnifiers_closed.clear();
    core->start_chain_tool(cumulative);
    ASSERT_NE(tool(), nullptr);
    EXPECT_EQ(tool()->is_cumulative(), cumulative);
    EXPECT_EQ(tool()->get_editcore(), core.get());
    const int before = steps();
    // Pressed 1 mm beside the measure's end.
    play(*core, graphics.get(), {{R::down, 1, -29.5, -19.2, 0}});
    ASSERT_EQ(strings().size(), 1u);
    const auto s = strings()[0];
    const int32_t id = s->get_id();
    EXPECT_EQ(s->get_base_line()[0], GPoint(-30, -20));
    play(*core, graphics.get(),
         {{R::move, 1, 0, 0, 0.1}, {R::move, 1, 25, 12, 0.2}, {R::up, 1, 25, 12, 0.3}});
    EXPECT_EQ(s->get_base_line()[0], GPoint(-30, -20));
    EXPECT_EQ(s->get_base_line()[1], GPoint(25, 12));
    EXPECT_TRUE(s->is_geometry_valid());
    // Attached to the only reference, and measured through it.
    EXPECT_EQ(s->get_reference_id(), bar->get_id());
    ASSERT_EQ(s->get_chains().size(), 1u);
    EXPECT_EQ(s->get_chains()[0].mode, cumulative ? GDimString::Cumulative : GDimString::Segments);
    const int32_t segment = s->get_chains()[0].segments[0].id;
    EXPECT_FALSE(s->get_dimension(segment)->get_value().undefined);
    EXPECT_EQ(s->get_edit_preset(), 0);
    EXPECT_EQ(s->get_edit_flags()[1], true);
    // The id of the press is the id of the finished string.
    EXPECT_EQ(s->get_id(), id);
    EXPECT_EQ(ui.finished_elements.back(), std::make_pair(true, id));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
    // The magnifier on the moving end followed it and closed at once.
    EXPECT_EQ(ui.magnifiers_opened, std::vector<int32_t>{1});
    ASSERT_FALSE(ui.magnifier_moves.empty());
    EXPECT_EQ(ui.magnifier_moves.back(), std::make_pair(7, GPoint(25, 12)));
    EXPECT_EQ(ui.magnifiers_closed, (std::vector<std::pair<int32_t, int32_t>>{{7, 0}}));
    EXPECT_EQ(tool(), nullptr);  // never stays armed
    core->undo();
    EXPECT_TRUE(strings().empty());
    core->redo();
    EXPECT_EQ(strings().size(), 1u);
    core.reset();
  }
}

TEST_F(DimStringTool, TheEndSnapsToTheHorizontalThroughTheStart) {
  // On the blank canvas the image axes through the start are offered.
  core->set_background(std::make_shared<GLBackgroundImage_Canvas>());
  core->start_chain_tool(false);
  play(*core, graphics.get(), {{R::down, 1, -30, 5, 0}, {R::move, 1, 10, 6, 0.1}, {R::up, 1, 10, 6, 0.2}});
  ASSERT_EQ(strings().size(), 1u);
  EXPECT_EQ(strings()[0]->get_base_line()[1], GPoint(10, 5));
  EXPECT_EQ(strings()[0]->get_reference_id(), 0);
}

TEST_F(DimStringTool, EndingsOfADrawing) {
  const struct {
    const char* name;
    std::vector<TouchRow> rows;
    bool escape;
    size_t strings;
    int new_steps;
    bool valid = true;
  } cases[] = {
      {"a tap leaves a string of length 0", {{R::down, 1, 5, 5, 0}, {R::up, 1, 5, 5, 0.1}}, false, 1, 1, false},
      {"a cancelled touch removes it and records nothing",
       {{R::down, 1, 5, 5, 0}, {R::move, 1, 30, 5, 0.1}, {R::cancel, 1, 30, 5, 0.2}}, false, 0, 0},
      {"Escape mid-drag keeps it as one finished step",
       {{R::down, 1, 5, 5, 0}, {R::move, 1, 30, 9, 0.1}}, true, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    core->start_chain_tool(false);
    const int before = steps();
    play(*core, graphics.get(), c.rows);
    if (c.escape) core->on_escape_key();
    EXPECT_EQ(strings().size(), c.strings);
    EXPECT_EQ(steps(), before + c.new_steps);
    EXPECT_EQ(core->get_undo_history().get_depth(), 0u);
    if (c.strings == 1) EXPECT_EQ(strings()[0]->is_geometry_valid(), c.valid);
    if (c.new_steps == 1) {
      // The step holds the whole string: undone, it is gone.
      core->undo();
      EXPECT_TRUE(strings().empty());
    }
    core.reset();
  }
}

TEST_F(DimStringTool, OtherTouchesAreIgnoredWhileDrawing) {
  core->start_chain_tool(false);
  play(*core, graphics.get(),
       {{R::down, 1, -20, 0, 0}, {R::move, 1, 0, 10, 0.1}, {R::down, 2, 30, -30, 0.15}, {R::move, 2, 35, -35, 0.2},
        {R::up, 2, 35, -35, 0.25}});
  ASSERT_EQ(strings().size(), 1u);
  EXPECT_EQ(strings()[0]->get_base_line()[1], GPoint(0, 10));
  EXPECT_NE(tool(), nullptr);
  play(*core, graphics.get(), {{R::up, 1, 0, 10, 0.3}});
  EXPECT_EQ(strings().size(), 1u);
  EXPECT_EQ(tool(), nullptr);
}

TEST_F(DimStringTool, AControlWithoutMagnifierGetsNoMoveOrClose) {
  NoMagnifierUI quiet;
  core->set_ui_control(&quiet);
  core->start_chain_tool(true);
  play(*core, graphics.get(), {{R::down, 1, -20, 0, 0}, {R::move, 1, 10, 10, 0.1}, {R::up, 1, 10, 10, 0.2}});
  EXPECT_EQ(quiet.magnifiers_opened, std::vector<int32_t>{1});
  EXPECT_TRUE(quiet.magnifier_moves.empty());
  EXPECT_TRUE(quiet.magnifiers_closed.empty());
  EXPECT_EQ(strings().size(), 1u);
  core.reset();
}

TEST_F(DimStringTool, TheToolsToolBarOffersBothChainTools) {
  EXPECT_TRUE(Tool(ToolType_DimString, Tool::kMeasuring).has_starter());
  EXPECT_TRUE(Tool(ToolType_CumulativeDimString, Tool::kMeasuring).has_starter());
}

}  // namespace dim_string_tool_test
