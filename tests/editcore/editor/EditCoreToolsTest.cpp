// Arming the drawing tools in the real EditCore: the rules of the tool table
// (deactivation first, default reference, what the keep flag becomes) with
// scripted creating interactions, finished elements, the tool that ends
// itself inside its own release, and the animation step.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/core/CoreConfig.h"
#include "editcore/editor/EditCore.h"
#include "editcore/editor/EditCoreFixture.h"
#include "editcore/editor/Tool.h"
#include "editcore/editor/ToolInteractionMakers.h"
#include "editcore/element/ToolStarterMakers.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/Interaction_withDefaultReference.h"
#include "editcore/support/ScriptedInteraction.h"
#include "editcore/support/TouchGraphics.h"
#include "editcore/support/TouchScript.h"

namespace {

using Ev = ScriptedInteraction::Event;
using S = InteractionState;

// A creating interaction that takes a default reference, as the measure's does.
class ScriptedCreating : public ScriptedInteraction, public Interaction_withDefaultReference {
 public:
  ScriptedCreating(int32_t type, ToolStarterMakers::Arguments arguments)
      : ScriptedInteraction("creating", 1000, 0.5, InteractionCategory::kCreate),
        type(type),
        arguments(std::move(arguments)) {}
  const int32_t type;
  const ToolStarterMakers::Arguments arguments;
};

// A creating interaction without a default reference.
class ScriptedPlainCreating : public ScriptedInteraction {
 public:
  explicit ScriptedPlainCreating(int32_t type)
      : ScriptedInteraction("plain", 1000, 0.5, InteractionCategory::kCreate), type(type) {}
  const int32_t type;
};

constexpr int32_t kStarterTypes[] = {ToolType_Measure,  ToolType_Angle,    ToolType_Area,
                                     ToolType_Circle,   ToolType_DimString, ToolType_Ellipse,
                                     ToolType_FlatRef,  ToolType_Freehand, ToolType_MeasurementPoint,
                                     ToolType_PerspLine, ToolType_Rectangle, ToolType_RectRef,
                                     ToolType_TextNote};
constexpr int32_t kMadeTypes[] = {ToolType_RoundedPolylineRectangle, ToolType_Rebar, ToolType_Counter,
                                  ToolType_ResultsList};

// The creating interactions of 19 and 20 take a default reference, those of
// 21 and 22 do not.
bool made_type_takes_reference(int32_t type) { return type == ToolType_RoundedPolylineRectangle || type == ToolType_Rebar; }

class EditCoreTools : public EditCoreFixture {
 public:
  void SetUp() override {
    EditCoreFixture::SetUp();
    core->set_graphics(graphics);
    // Only the first of several set-ups finds the makers the program installed.
    if (!saved_) {
      for (int32_t type : kStarterTypes) saved_starters_[type] = ToolStarterMakers::get_maker(type);
      for (int32_t type : kMadeTypes) saved_made_[type] = ToolInteractionMakers::get_maker(type);
      saved_ = true;
    }
    for (int32_t type : kStarterTypes)
      ToolStarterMakers::set_maker(type, [type](const ToolStarterMakers::Arguments& a) -> std::shared_ptr<Interaction> {
        return std::make_shared<ScriptedCreating>(type, a);
      });
    for (int32_t type : kMadeTypes)
      ToolInteractionMakers::set_maker(type, [type]() -> std::shared_ptr<Interaction> {
        if (made_type_takes_reference(type)) return std::make_shared<ScriptedCreating>(type, ToolStarterMakers::Arguments{});
        return std::make_shared<ScriptedPlainCreating>(type);
      });
  }
  // Puts back the makers found, so that later tests of the program keep the built-in tools.
  void TearDown() override {
    for (const auto& [type, maker] : saved_starters_) ToolStarterMakers::set_maker(type, maker);
    for (const auto& [type, maker] : saved_made_) ToolInteractionMakers::set_maker(type, maker);
  }
  void start(int32_t type, bool keep) { Tool(type, Tool::category_of(type)).start(*core, keep); }
  ScriptedCreating* creating() { return dynamic_cast<ScriptedCreating*>(core->get_tool_interaction().get()); }
  int32_t tool_type() {
    if (auto* c = creating()) return c->type;
    if (auto* p = dynamic_cast<ScriptedPlainCreating*>(core->get_tool_interaction().get())) return p->type;
    return -1;
  }

  std::shared_ptr<TouchGraphics> graphics = std::make_shared<TouchGraphics>();

 private:
  bool saved_ = false;
  std::map<int32_t, ToolStarterMakers::Maker> saved_starters_;
  std::map<int32_t, ToolInteractionMakers::Maker> saved_made_;
};

struct TableRow {
  int32_t type;
  int32_t armed_type;       // the maker that made the armed interaction; -1 none
  bool deactivates;         // a non-reference active element is deactivated
  bool takes_reference;     // the only reference becomes the default
  bool stays_kept;          // keep true is stored as true
};

void PrintTo(const TableRow& r, std::ostream* os) { *os << "tool type " << r.type; }

// Every tool type 0 to 22. An active test element is deactivated by a tool
// that deactivates first or takes a default reference (the rule of the
// default reference deactivates a non-reference).
const TableRow kTable[] = {
    {0, -1, false, false, false},
    {ToolType_Measure, ToolType_Measure, true, true, true},
    {ToolType_Angle, ToolType_Angle, true, true, true},
    {ToolType_Area, ToolType_Area, true, true, true},
    {ToolType_Circle, ToolType_Circle, true, true, true},
    {ToolType_DimString, ToolType_DimString, true, true, false},
    {ToolType_CumulativeDimString, ToolType_DimString, true, true, false},
    {ToolType_Ellipse, ToolType_Ellipse, true, false, true},
    {ToolType_FlatRef, ToolType_FlatRef, true, false, false},
    {ToolType_Freehand, ToolType_Freehand, true, false, false},
    {10, -1, false, false, false},
    {ToolType_MeasurementPoint, ToolType_MeasurementPoint, false, false, true},
    {ToolType_PerspLine, ToolType_PerspLine, true, false, false},
    {13, -1, false, false, false},
    {ToolType_Rectangle, ToolType_Rectangle, true, true, true},
    {ToolType_RectRef, ToolType_RectRef, true, false, false},
    {ToolType_TextNote, ToolType_TextNote, true, false, true},
    {ToolType_Line, ToolType_Measure, true, true, true},
    {18, -1, false, false, false},
    {ToolType_RoundedPolylineRectangle, ToolType_RoundedPolylineRectangle, true, true, false},
    {ToolType_Rebar, ToolType_Rebar, true, true, false},
    {ToolType_Counter, ToolType_Counter, true, false, true},
    {ToolType_ResultsList, ToolType_ResultsList, true, false, true},
};

class ToolTable : public EditCoreTools, public ::testing::WithParamInterface<TableRow> {};

TEST_P(ToolTable, ArmsByTheRulesOfItsType) {
  const TableRow& r = GetParam();
  for (bool keep : {false, true}) {
    SetUp();
    auto reference = add_reference();
    auto element = add_test();
    core->activateGElement(element->get_id());
    start(r.type, keep);
    EXPECT_EQ(tool_type(), r.armed_type) << keep;
    EXPECT_EQ(core->get_attach_mode(), 0);
    if (r.armed_type < 0) {
      EXPECT_EQ(core->get_active_element(), element);
      EXPECT_FALSE(core->get_keep_tool_armed());
      continue;
    }
    EXPECT_EQ(core->get_active_element() == nullptr, r.deactivates) << keep;
    EXPECT_EQ(core->get_tool_interaction()->get_editcore(), core.get());
    if (ScriptedCreating* c = creating())
      EXPECT_EQ(c->get_default_reference(), r.takes_reference ? reference->get_id() : 0) << keep;
    else
      EXPECT_FALSE(r.takes_reference);
    EXPECT_EQ(core->get_keep_tool_armed(), keep && r.stays_kept) << keep;
    TearDown();
  }
}

// The query answers what starting would do: yes while the maker its
// starter asks is installed, no once it is removed.
TEST_P(ToolTable, HasAStarterExactlyWhenStartingArmsSomething) {
  const TableRow& r = GetParam();
  const Tool tool(r.type, Tool::category_of(r.type));
  EXPECT_EQ(tool.has_starter(), r.armed_type >= 0);
  if (r.armed_type < 0) return;
  bool made = false;
  for (int32_t type : kMadeTypes) made = made || type == r.armed_type;
  if (made)
    ToolInteractionMakers::set_maker(r.armed_type, nullptr);
  else
    ToolStarterMakers::set_maker(r.armed_type, nullptr);
  EXPECT_FALSE(tool.has_starter());
  start(r.type, false);
  EXPECT_EQ(core->get_tool_interaction(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Types, ToolTable, ::testing::ValuesIn(kTable));

TEST(ToolQuery, KindsOutsideTheTableHaveNoStarter) {
  for (int32_t type : {-1, -22, 23, 1000}) EXPECT_FALSE(Tool(type, Tool::category_of(type)).has_starter()) << type;
}

TEST_F(EditCoreTools, StartersHandTheirMakersTheirArguments) {
  start(ToolType_Line, true);
  ASSERT_NE(creating(), nullptr);
  EXPECT_EQ(creating()->arguments.prototype_name, "line");
  EXPECT_EQ(creating()->arguments.editcore, core.get());
  start(ToolType_Measure, true);
  EXPECT_EQ(creating()->arguments.prototype_name, "");
  start(ToolType_CumulativeDimString, true);
  EXPECT_TRUE(creating()->arguments.cumulative);
  start(ToolType_DimString, true);
  EXPECT_FALSE(creating()->arguments.cumulative);
  start(ToolType_TextNote, true);
  EXPECT_TRUE(creating()->arguments.keep_armed);
}

TEST_F(EditCoreTools, DefaultReferenceWithNoneOneOrTwoReferencesAndAnActiveOne) {
  struct Case {
    int references;
    int active;  // index of the active reference; -1 none
    int expected;  // index of the default reference; -1 none
  } cases[] = {{0, -1, -1}, {1, -1, 0}, {2, -1, -1}, {2, 1, 1}, {1, 0, 0}};
  for (const Case& c : cases) {
    SetUp();
    std::vector<std::shared_ptr<TestReference>> refs;
    add_test();
    for (int i = 0; i < c.references; ++i) refs.push_back(add_reference());
    if (c.active >= 0) core->activateGElement(refs[static_cast<size_t>(c.active)]->get_id());
    start(ToolType_Measure, false);
    ASSERT_NE(creating(), nullptr);
    EXPECT_EQ(creating()->get_default_reference(), c.expected < 0 ? 0 : refs[static_cast<size_t>(c.expected)]->get_id())
        << c.references << " " << c.active;
    // An active reference stays active.
    EXPECT_EQ(core->get_active_element(), c.active < 0 ? nullptr : refs[static_cast<size_t>(c.active)]);
    TearDown();
  }
}

// The tests' scripted tools replace the built-in ones only while they run.
TEST_F(EditCoreTools, TheTearDownPutsBackTheBuiltInTools) {
  TearDown();
  for (int32_t type : {ToolType_Measure, ToolType_FlatRef, ToolType_RectRef, ToolType_Angle}) {
    ToolStarterMakers::Arguments arguments;
    arguments.editcore = core.get();
    const auto interaction = ToolStarterMakers::make(type, arguments);
    ASSERT_NE(interaction, nullptr) << type;
    EXPECT_EQ(dynamic_cast<ScriptedCreating*>(interaction.get()), nullptr) << type;
  }
}

TEST_F(EditCoreTools, ArmingAPreparedInteractionDeactivatesFirst) {
  auto reference = add_reference();
  core->activateGElement(reference->get_id());
  auto prepared = std::make_shared<ScriptedCreating>(0, ToolStarterMakers::Arguments{});
  core->start_tool_interaction(prepared, true);
  EXPECT_EQ(core->get_tool_interaction(), prepared);
  // Deactivation comes first, so the active reference is not the default;
  // as the only one it is chosen anyway.
  EXPECT_EQ(core->get_active_element(), nullptr);
  EXPECT_EQ(prepared->get_default_reference(), reference->get_id());
  EXPECT_TRUE(core->get_keep_tool_armed());
}

// A tool that makes a test element and finishes it inside its own release.
class FinishingTool : public ScriptedCreating {
 public:
  FinishingTool() : ScriptedCreating(0, {}) {}
  void touchDown(const Touch& t) override {
    ScriptedCreating::touchDown(t);
    if (state_ == S::Inactive) state_ = S::Ready;
  }
  TouchIdSet activate() override {
    state_ = S::Active;
    return make_touch_id_set(1);
  }
  void touchUp(const Touch& t) override {
    if (state_ != S::Active || !editcore_) return;
    auto e = std::make_shared<TestElement>();
    e->points = {t.image_position};
    const int32_t id = editcore_->add_element(e);
    editcore_->unregister_interaction(this, false);
    editcore_->new_element_finished(id);
    // Reads and writes its own members after the tool may have ended.
    made.push_back(id);
    state_ = S::Inactive;
  }
  void reset() override {
    ++resets;
    ScriptedCreating::reset();
  }
  std::vector<int32_t> made;
  int resets = 0;
};

TEST_F(EditCoreTools, KeptToolStaysArmedAndActivatesNothing) {
  auto tool = std::make_shared<FinishingTool>();
  core->start_tool_interaction(tool, true);
  for (int i = 0; i < 3; ++i) {
    play(*core, graphics.get(), {{TouchRow::down, 1, 10.0 * i, 0, 1.0 * i}, {TouchRow::up, 1, 10.0 * i, 0, i + 0.1}});
    EXPECT_EQ(core->get_tool_interaction(), tool);
    EXPECT_EQ(core->get_active_element(), nullptr);
  }
  EXPECT_EQ(tool->made.size(), 3u);
  EXPECT_EQ(tool->resets, 3);
  EXPECT_EQ(core->get_elements().size(), 3u);
  EXPECT_TRUE(ui.tool_checks.empty());
  ASSERT_EQ(ui.finished_elements.size(), 3u);
  EXPECT_EQ(ui.finished_elements[2], std::make_pair(true, tool->made[2]));
}

TEST_F(EditCoreTools, ToolEndsActivatesTheNewElementAndUnchecksItsButton) {
  std::weak_ptr<FinishingTool> watch;
  {
    auto tool = std::make_shared<FinishingTool>();
    core->start_tool_interaction(tool, false);
    watch = tool;
  }
  // The tool ends itself inside its own release and then uses its members:
  // the dispatch holds it until the release is done.
  play(*core, graphics.get(), {{TouchRow::down, 1, 0, 0, 0}, {TouchRow::up, 1, 0, 0, 0.1}});
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(core->get_tool_interaction(), nullptr);
  ASSERT_EQ(core->get_elements().size(), 1u);
  EXPECT_EQ(core->get_active_element(), core->get_elements()[0]);
  EXPECT_EQ(ui.tool_checks, (std::vector<bool>{false}));
  EXPECT_EQ(ui.finished_elements, (std::vector<std::pair<bool, int32_t>>{{true, core->get_elements()[0]->get_id()}}));
  EXPECT_TRUE(core->get_registered_interactions().empty());
}

TEST_F(EditCoreTools, FinishingWithAnUnknownIdOrNoneLeavesNothingActive) {
  for (int32_t id : {0, 77}) {
    SetUp();
    auto e = add_test();
    core->start_tool_interaction(std::make_shared<FinishingTool>(), false);
    core->activateGElement(e->get_id());
    core->new_element_finished(id);
    EXPECT_EQ(core->get_active_element(), nullptr) << id;
    EXPECT_EQ(core->get_tool_interaction(), nullptr);
    EXPECT_EQ(ui.finished_elements.back(), std::make_pair(id != 0, id));
  }
}

TEST_F(EditCoreTools, ArmingWhileAnotherToolRunsEndsTheOldOneFirst) {
  auto old_tool = std::make_shared<ScriptedCreating>(0, ToolStarterMakers::Arguments{});
  old_tool->on(Ev::down, 1, S::Ready);
  old_tool->set_stays_registered(true);
  core->start_tool_interaction(old_tool, true);
  play(*core, graphics.get(), {{TouchRow::down, 1, 0, 0, 0}});
  ASSERT_EQ(core->get_registered_interactions().size(), 1u);
  std::weak_ptr<ScriptedCreating> watch = old_tool;
  old_tool.reset();
  start(ToolType_Angle, true);
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(core->get_registered_interactions().empty());
  EXPECT_EQ(tool_type(), ToolType_Angle);
  // The touch still down reaches only what is there now.
  play(*core, graphics.get(), {{TouchRow::move, 1, 5, 5, 0.1}, {TouchRow::up, 1, 5, 5, 0.2}});
  EXPECT_EQ(creating()->ids_of(Ev::move), (std::vector<int32_t>{1}));
}

// Escape ends the tool through the tool's own deactivation; the tool is held
// while it runs even when it releases the document's pointer to itself.
class SelfEndingOnDeactivate : public ScriptedCreating {
 public:
  SelfEndingOnDeactivate() : ScriptedCreating(0, {}) {}
  void deactivate() override {
    if (editcore_) editcore_->unregister_interaction(this, true);
    deactivated.push_back(1);
  }
  std::vector<int> deactivated;
};

TEST_F(EditCoreTools, EscapeEndsAToolThatReleasesItself) {
  std::weak_ptr<SelfEndingOnDeactivate> watch;
  {
    auto tool = std::make_shared<SelfEndingOnDeactivate>();
    core->start_tool_interaction(tool, true);
    watch = tool;
  }
  core->on_escape_key();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(core->get_tool_interaction(), nullptr);
  EXPECT_FALSE(core->get_keep_tool_armed());
}

class PressedInteraction : public ScriptedInteraction {
 public:
  PressedInteraction() : ScriptedInteraction("pressed") {}
  bool is_pressed() const override { return pressed; }
  bool pressed = false;
};

class AnimatedElement : public TestElement {
 public:
  bool needs_animation() const override { return animating; }
  void collect_interactions(std::vector<InteractionEntry>& entries) override {
    entries.emplace_back(std::weak_ptr<Interaction>(handed_out));
  }
  bool animating = false;
  std::shared_ptr<PressedInteraction> handed_out = std::make_shared<PressedInteraction>();
};

TEST_F(EditCoreTools, AnimationFramesWhileSomethingIsPressedOrAnimates) {
  EXPECT_FALSE(core->on_animation_frame());
  auto tool = std::make_shared<PressedInteraction>();
  core->set_tool_interaction(tool);
  tool->pressed = true;
  EXPECT_TRUE(core->on_animation_frame());
  tool->pressed = false;
  auto global = std::make_shared<PressedInteraction>();
  core->add_global_interaction(global);
  global->pressed = true;
  EXPECT_TRUE(core->on_animation_frame());
  global->pressed = false;
  auto element = std::make_shared<AnimatedElement>();
  core->add_element(element);
  element->animating = true;
  EXPECT_TRUE(core->on_animation_frame());
  element->animating = false;
  element->handed_out->pressed = true;
  EXPECT_TRUE(core->on_animation_frame());
  // Hidden elements and interactions that are gone count for nothing.
  element->set_hidden(true);
  EXPECT_FALSE(core->on_animation_frame());
  element->set_hidden(false);
  element->handed_out.reset();
  EXPECT_FALSE(core->on_animation_frame());
}

}  // namespace
