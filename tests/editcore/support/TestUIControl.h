/*
 * Turns each notification from the editing core into data that a test can inspect afterwards.
 * Calls with an argument append it to a vector, so their order and repeats are kept, while calls
 * without one raise a counter. Nothing is drawn, timed or forwarded, and no call leads back into
 * the core.
 */
#pragma once
// A user-interface control that records what the editing core and its
// elements ask of it, and throws UILayerException from
// active_element_changed when a test asks for it.

#include <memory>
#include <utility>
#include <vector>

#include "base/core/CrashLog.h"
#include "editcore/element/EditCoreUIControl.h"

class TestUIControl : public EditCoreUIControl {
 public:
  void needsRedraw(int32_t flags) override { redraws.push_back(flags); }
  void issueRendering() override { ++renderings; }
  // Recorded before it throws, when throw_on_active_change is set.
  void active_element_changed(const std::shared_ptr<GElement>& element) override {
    active_changes.push_back(element);
    if (throw_on_active_change) throw UILayerException{"test control refuses", {"frame 1"}};
  }
  // No timer runs; a test that needs it to fire must call the core's timer entry itself.
  void start_timer(double delay_seconds) override { timers.push_back(delay_seconds); }
  void attach_mode_ended(bool attached) override { attach_mode_ends.push_back(attached); }
  void active_element_updated() override { ++active_updates; }
  void undo_state_changed() override { ++undo_state_changes; }
  void attach_hint_state_changed() override { ++attach_hint_changes; }
  void saved_state_changed(bool saved) override { saved_states.push_back(saved); }
  void background_changed() override { ++background_changes; }
  void set_tool_checked(bool checked) override { tool_checks.push_back(checked); }
  void new_element_finished(bool created, int32_t element_id) override {
    finished_elements.push_back({created, element_id});
  }
  void on_option_flag_changed(bool value) override { option_changes.push_back(value); }

  // Stays in force until a test clears it, so every later change of the active element throws too.
  bool throw_on_active_change = false;
  int renderings = 0;
  // Order is kept within one vector, but not between calls that land in different ones.
  std::vector<int32_t> redraws;
  // The shared pointers keep recorded elements alive as long as this control, which matters to
  // tests that watch for an element's destruction.
  std::vector<std::shared_ptr<GElement>> active_changes;
  std::vector<double> timers;
  std::vector<bool> attach_mode_ends;
  int active_updates = 0;
  int undo_state_changes = 0;
  int attach_hint_changes = 0;
  std::vector<bool> saved_states;
  int background_changes = 0;
  std::vector<bool> tool_checks;
  std::vector<std::pair<bool, int32_t>> finished_elements;  // (created, id)
  std::vector<bool> option_changes;
};
