#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "editcore/editor/EditCoreFixture.h"
#include "editcore/interaction/Interaction.h"
#include "editcore/support/FakeBackground.h"
#include "support/CrashLogRecorder.h"

namespace {

// An element that records the keyboard commands it receives; its own
// Delete handler accepts when told to.
class KeyElement : public TestElement {
 public:
  void confirm() override { ++confirms; }
  void nudge(int direction) override { nudges.push_back(direction); }
  bool delete_selection() override { return deletes_selection; }
  std::shared_ptr<GElement> new_instance() const override { return std::make_shared<KeyElement>(); }
  int confirms = 0;
  std::vector<int> nudges;
  bool deletes_selection = false;
};

class ToolInteraction : public Interaction {
 public:
  uint32_t get_category() const override { return 4; }
  TouchIdSet activate() override { return {}; }
  void deactivate() override {
    ++deactivations;
    if (get_editcore()) get_editcore()->unregister_interaction(this, true);
  }
  int deactivations = 0;
};

class LiveBackground : public FakeBackground {
 public:
  bool has_unsaved_content() const override { return true; }
};

class EditCoreActivation : public EditCoreFixture {
 protected:
  std::shared_ptr<KeyElement> add_key() {
    auto e = std::make_shared<KeyElement>();
    core->add_element(e);
    return e;
  }
  int32_t active_id() const { return core->get_active_element() ? core->get_active_element()->get_id() : 0; }
};

// Without an active element, the keyboard commands do nothing.
TEST_F(EditCoreActivation, CommandsWithoutActiveElementDoNothing) {
  auto a = add_key();
  auto b = add_key();
  const std::vector<std::pair<const char*, std::function<void()>>> commands{
      {"tab", [&] { EXPECT_EQ(core->activate_next_element(), nullptr); }},
      {"backtab", [&] { EXPECT_EQ(core->activate_previous_element(), nullptr); }},
      {"return", [&] { core->confirm_active_element(); }},
      {"up", [&] { core->nudge_active_element(0); }},
      {"right", [&] { core->nudge_active_element(3); }},
      {"delete", [&] { core->on_delete_key(); }},
  };
  for (const auto& [name, run] : commands) {
    run();
    EXPECT_EQ(core->get_active_element(), nullptr) << name;
    EXPECT_EQ(core->get_elements().size(), 2u) << name;
  }
  EXPECT_EQ(a->confirms + b->confirms, 0);
  EXPECT_TRUE(a->nudges.empty() && b->nudges.empty());
  EXPECT_TRUE(ui.active_changes.empty());
  EXPECT_EQ(core->get_undo_history().snapshot_count(), 0);
}

TEST_F(EditCoreActivation, TabAndBacktabWrapInListOrder) {
  auto a = add_key(), b = add_key(), c = add_key();
  c->set_hidden(true);  // hidden elements take part
  struct Step {
    std::function<std::shared_ptr<GElement>()> key;
    int32_t active;
  };
  core->activateGElement(2);
  const std::vector<Step> steps{
      {[&] { return core->activate_next_element(); }, 3},
      {[&] { return core->activate_next_element(); }, 1},
      {[&] { return core->activate_previous_element(); }, 3},
      {[&] { return core->activate_previous_element(); }, 2},
  };
  for (const Step& s : steps) {
    const auto got = s.key();
    EXPECT_EQ(active_id(), s.active);
    EXPECT_EQ(got, core->get_active_element());
  }
  (void)a;
  (void)b;
}

TEST_F(EditCoreActivation, TabOnTheOnlyElementNotifiesNothing) {
  auto a = add_key();
  core->activateGElement(a->get_id());
  ui.active_changes.clear();
  EXPECT_EQ(core->activate_next_element(), a);
  EXPECT_EQ(core->activate_previous_element(), a);
  EXPECT_TRUE(ui.active_changes.empty());
  EXPECT_TRUE(a->is_active());
}

TEST_F(EditCoreActivation, ActivationNotifiesChangesOnly) {
  auto a = add_key(), b = add_key();
  core->activateGElement(1);
  core->activateGElement(1);  // already active: nothing
  core->activateGElement(2);
  core->activateGElement(0);  // deactivates
  core->activateGElement(9);  // still none: nothing
  EXPECT_EQ(ui.active_changes, (std::vector<std::shared_ptr<GElement>>{a, b, nullptr}));
  EXPECT_FALSE(a->is_active());
  EXPECT_FALSE(b->is_active());

  core->activateGElement(1);
  ui.active_changes.clear();
  core->deactivateAllGElements(false);
  EXPECT_EQ(core->get_active_element(), nullptr);
  EXPECT_FALSE(a->is_active());
  EXPECT_TRUE(ui.active_changes.empty());
  core->deactivateAllGElements(true);
  EXPECT_EQ(ui.active_changes, (std::vector<std::shared_ptr<GElement>>{nullptr}));
}

TEST_F(EditCoreActivation, ThrowingUserInterfaceIsReportedAndTheActivationStands) {
  CrashLogRecorder log;
  auto a = add_key();
  ui.throw_on_active_change = true;
  EXPECT_EQ(core->activateGElement(a->get_id()), a);
  EXPECT_TRUE(a->is_active());
  core->deactivateAllGElements(true);
  EXPECT_EQ(core->get_active_element(), nullptr);
  std::vector<std::string> tags;
  for (const auto& r : log.reports())
    if (r.kind == CrashLogRecorder::Kind::exception) tags.push_back(r.tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"EditCore::activateGElement", "EditCore::deactivateAllGElements"}));
}

TEST_F(EditCoreActivation, OtherExceptionsPassOn) {
  class Failing : public TestUIControl {
    void active_element_changed(const std::shared_ptr<GElement>&) override { throw std::runtime_error("bug"); }
  };
  Failing failing;
  core->set_ui_control(&failing);
  auto a = add_key();
  EXPECT_THROW(core->activateGElement(a->get_id()), std::runtime_error);
  core->set_ui_control(&ui);
}

TEST_F(EditCoreActivation, ClicksActivateInNormalModeOnly) {
  auto a = add_key(), b = add_key();
  core->on_element_clicked(2);
  EXPECT_EQ(active_id(), 2);
  core->on_element_clicked(42);  // no such element: nothing
  EXPECT_EQ(active_id(), 2);
  core->set_attach_mode(EditCore::AttachMode_ArmingTool);
  core->on_element_clicked(1);
  EXPECT_EQ(active_id(), 1);
  // Attach mode 1: a click on an element that is no reference does nothing.
  core->set_attach_mode(EditCore::AttachMode_AttachActive);
  core->on_element_clicked(2);
  EXPECT_EQ(active_id(), 1);
  EXPECT_EQ(core->get_attach_mode(), EditCore::AttachMode_AttachActive);
  // Escape then leaves the mode without deactivating the element.
  core->on_escape_key();
  EXPECT_EQ(core->get_attach_mode(), EditCore::AttachMode_Normal);
  EXPECT_EQ(active_id(), 1);
  EXPECT_EQ(ui.attach_mode_ends, (std::vector<bool>{false}));
  (void)a;
  (void)b;
}

// A tool that keeps nothing of its own to end: the base deactivation.
class PlainTool : public Interaction {
 public:
  uint32_t get_category() const override { return 4; }
  TouchIdSet activate() override { return {}; }
};

TEST_F(EditCoreActivation, EscapeDisarmsTheToolAndDeactivates) {
  const struct {
    const char* name;
    bool own_deactivation;  // the tool forgets itself when deactivated
    bool kept_armed;
  } cases[] = {
      {"armed, untouched, not kept", true, false},
      {"kept armed", true, true},
      {"armed, untouched, base deactivation", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.tool_checks.clear();
    auto a = add_key();
    auto counted = std::make_shared<ToolInteraction>();
    std::shared_ptr<Interaction> tool = counted;
    if (!c.own_deactivation) tool = std::make_shared<PlainTool>();
    core->set_tool_interaction(tool);
    core->set_keep_tool_armed(c.kept_armed);
    core->activateGElement(a->get_id());
    core->on_escape_key();
    if (c.own_deactivation) EXPECT_EQ(counted->deactivations, 1);
    // The pointer tool again, as after a tool that arms nothing.
    EXPECT_EQ(core->get_tool_interaction(), nullptr);
    EXPECT_FALSE(core->get_keep_tool_armed());
    EXPECT_EQ(ui.tool_checks, (std::vector<bool>{false}));
    EXPECT_EQ(core->get_active_element(), nullptr);
    EXPECT_FALSE(core->has_registered_interactions());
  }
}

TEST_F(EditCoreActivation, EscapeEndsRunningInteractions) {
  auto running = std::make_shared<ToolInteraction>();
  core->add_global_interaction(running);
  core->register_interaction(running.get());
  core->register_interaction(running.get());  // registered once
  EXPECT_EQ(core->get_registered_interactions().size(), 1u);
  core->on_escape_key();
  EXPECT_EQ(running->deactivations, 1);
  EXPECT_FALSE(core->has_registered_interactions());
}

TEST_F(EditCoreActivation, ReturnArrowsAndDeleteReachTheActiveElement) {
  auto a = add_key();
  core->activateGElement(a->get_id());
  core->confirm_active_element();
  for (int d : {0, 1, 2, 3}) core->nudge_active_element(d);
  EXPECT_EQ(a->confirms, 1);
  EXPECT_EQ(a->nudges, (std::vector<int>{0, 1, 2, 3}));

  a->deletes_selection = true;  // the element deletes a part of itself
  core->on_delete_key();
  EXPECT_EQ(core->get_elements().size(), 1u);
  a->deletes_selection = false;
  core->on_delete_key();
  EXPECT_TRUE(core->get_elements().empty());
  EXPECT_EQ(steps(), 1);
}

TEST_F(EditCoreActivation, UnusedIdsAndEnds) {
  EXPECT_EQ(core->get_unused_element_id(), 1);
  EXPECT_FALSE(core->is_top_element(nullptr));
  add_key();
  add_key();
  auto c = add_key();
  add_key();
  core->remove_element(c);
  EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 4}));
  EXPECT_EQ(core->get_unused_element_id(), 3);
  EXPECT_TRUE(core->is_top_element(core->get_elements()[2]));
  EXPECT_TRUE(core->is_bottom_element(core->get_elements()[0]));
  EXPECT_FALSE(core->is_top_element(core->get_elements()[0]));
  EXPECT_TRUE(core->has_element_with_id(4));
  EXPECT_FALSE(core->has_element_with_id(3));
  EXPECT_EQ(core->find_element_by_id(2), core->get_elements()[1]);
}

TEST_F(EditCoreActivation, ReferencesVisibility) {
  EXPECT_EQ(core->references_visibility_state(), 0);
  core->set_references_visible(false);  // no references: nothing
  EXPECT_EQ(steps(), 0);
  add_key();
  auto r1 = add_reference(), r2 = add_reference();
  EXPECT_EQ(core->count_references(), 2);
  EXPECT_EQ(core->references_visibility_state(), 1);
  core->set_references_visible(false);
  EXPECT_EQ(core->references_visibility_state(), 2);
  EXPECT_TRUE(r1->is_hidden() && r2->is_hidden());
  EXPECT_EQ(steps(), 1);
  core->set_references_visible(false);  // already hidden
  EXPECT_EQ(steps(), 1);
  // Showing again opens the same label without a key: the history joins them.
  core->set_references_visible(true);
  EXPECT_EQ(core->references_visibility_state(), 1);
  EXPECT_EQ(steps(), 1);
  // Some shown, some hidden: a request to show changes nothing.
  r2->set_hidden(true);
  const int before = steps();
  core->set_references_visible(true);
  EXPECT_EQ(steps(), before);
  EXPECT_TRUE(r2->is_hidden());
}

TEST_F(EditCoreActivation, UndoAndRedoOnlyWhenPossible) {
  auto a = add_key();
  core->undo();  // nothing recorded
  core->redo();
  a->set_color(ElementColor::from_index(2));
  a->set_color(ElementColor::from_index(3));  // merges: one step
  EXPECT_EQ(steps(), 1);
  {
    UndoOp open = core->get_undo_history().begin_step(false, "test:open", nullptr);
    core->undo();  // a step is open: nothing
    EXPECT_EQ(core->get_undo_history().get_current_index(), 1);
  }
  EXPECT_EQ(steps(), 2);
  core->undo();
  core->undo();
  EXPECT_EQ(core->get_undo_history().get_current_index(), 0);
  core->undo();  // at the oldest snapshot
  EXPECT_EQ(core->get_undo_history().get_current_index(), 0);
  core->redo();
  core->redo();
  core->redo();  // at the newest
  EXPECT_EQ(core->get_undo_history().get_current_index(), 2);
  EXPECT_GE(ui.undo_state_changes, 1);
  EXPECT_FALSE(ui.saved_states.empty());
}

TEST_F(EditCoreActivation, UnmodifiedState) {
  auto a = add_key();
  EXPECT_TRUE(core->is_unmodified(true));
  a->set_color(ElementColor::from_index(2));
  EXPECT_FALSE(core->is_unmodified(false));
  core->get_undo_history().mark_saved();
  EXPECT_TRUE(core->is_unmodified(true));
  core->set_background(std::make_shared<LiveBackground>());
  EXPECT_FALSE(core->is_unmodified(true));
  EXPECT_TRUE(core->is_unmodified(false));
}

TEST_F(EditCoreActivation, TimerAndRedrawGoToTheUserInterface) {
  core->request_timer(0.25);
  core->needsRedraw(1);
  EXPECT_EQ(ui.timers, (std::vector<double>{0.25}));
  EXPECT_EQ(ui.redraws.back(), 1);
  core->set_ui_control(nullptr);
  core->request_timer(1);  // skipped without a control
  core->needsRedraw(1);
  EXPECT_EQ(ui.timers.size(), 1u);
}

}  // namespace
