// EditCore: the active element, element queries, keyboard commands,
// reference visibility and the undo wrappers.

#include <algorithm>

#include "base/core/CrashLog.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/graphics/backgrounds/GLBackgroundImage.h"
#include "editcore/interaction/Interaction.h"

// An exception from the user interface layer is logged under tag and goes no further, so the
// activation that led here still completes. Callers have already updated active_element, and that
// is the value passed on. They also hold the mutex, which is recursive, so the call-back may enter
// the document again on the same thread.
void EditCore::tell_active_element_changed(const char* tag) {
  if (!ui_control_) return;
  try {
    ui_control_->active_element_changed(active_element);
  } catch (const UILayerException& e) {
    crash_log_exception(tag, e);
  }
}

// An id that no element has leaves target null, so the call deactivates the current element and
// returns null.
std::shared_ptr<GElement> EditCore::activateGElement(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::shared_ptr<GElement> target;
  // The loop runs to the end: should two elements share an id, the later one in the list is taken.
  for (const auto& e : elements_)
    if (e->get_id() == id) target = e;
  // Also true when both are null. Nothing changes then, and the user interface is not told.
  if (target == active_element) return active_element;
  if (active_element) active_element->set_active(false);
  if (target) target->set_active(true);
  active_element = target;
  tell_active_element_changed("EditCore::activateGElement");
  return active_element;
}

void EditCore::deactivateAllGElements(bool notify) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Clears the flag on every element, not just on active_element, so the flags and the pointer
  // agree afterwards.
  for (const auto& e : elements_) e->set_active(false);
  active_element.reset();
  if (notify) tell_active_element_changed("EditCore::deactivateAllGElements");
}

std::shared_ptr<GElement> EditCore::activate_next_element() {
  if (!active_element) return nullptr;
  const auto it = std::find(elements_.begin(), elements_.end(), active_element);
  if (it == elements_.end()) return nullptr;
  const size_t i = static_cast<size_t>(it - elements_.begin());
  // Wraps at the end: of three elements, index 2 is followed by 0. A sole element is its own
  // successor, and activateGElement then returns without a notice.
  const size_t next = i + 1 == elements_.size() ? 0 : i + 1;
  return activateGElement(elements_[next]->get_id());
}

std::shared_ptr<GElement> EditCore::activate_previous_element() {
  if (!active_element) return nullptr;
  const auto it = std::find(elements_.begin(), elements_.end(), active_element);
  if (it == elements_.end()) return nullptr;
  const size_t i = static_cast<size_t>(it - elements_.begin());
  // The search succeeded, so the list is not empty and size() - 1 cannot wrap below zero. From
  // index 0 the step goes to the last element.
  const size_t previous = i == 0 ? elements_.size() - 1 : i - 1;
  return activateGElement(elements_[previous]->get_id());
}

void EditCore::on_element_clicked(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  switch (attach_mode) {
    case AttachMode_Normal:
    case AttachMode_ArmingTool:
      // The id is looked up first because activateGElement would answer an unknown one by
      // deactivating the current element.
      if (get_element_by_id(id)) activateGElement(id);
      break;
    // Here the active element is attached to the clicked one, so the clicked one has to be a
    // reference.
    case AttachMode_AttachActive: {
      if (!active_element) break;
      const std::shared_ptr<GElement> clicked = get_element_by_id(id);
      if (clicked && clicked->is_reference() && active_element->can_attach_to_reference())
        attach_to_reference(active_element, id);
      break;
    }
    // The roles are swapped: the clicked element is attached to the active one. Comparing the two
    // keeps an element from being attached to itself.
    case AttachMode_AttachToActive: {
      if (!active_element) break;
      const std::shared_ptr<GElement> clicked = get_element_by_id(id);
      if (clicked && clicked != active_element && clicked->can_attach_to_reference())
        attach_to_reference(clicked, active_element->get_id());
      break;
    }
    default:
      break;
  }
}

void EditCore::cancel_interactions() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (tool_interaction) {
    // Held for the call: deactivating may forget the tool.
    const std::shared_ptr<Interaction> tool = tool_interaction;
    // finish_on_cancel gives the tool a chance to complete instead; it is deactivated here when
    // that returns false.
    if (!tool->finish_on_cancel()) tool->deactivate();
    keep_tool_armed = false;
  }
  for (InteractionEntry& entry : collect_interactions()) {
    Interaction* interaction = entry.get_interaction();
    if (!interaction) continue;
    // Looked up afresh for each entry, since deactivating one interaction may unregister others.
    // Entries that are not registered are not running and are left alone.
    if (std::find(registered_interactions.begin(), registered_interactions.end(), interaction) !=
        registered_interactions.end())
      interaction->deactivate();
  }
}

void EditCore::cancel_attach_mode() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The user interface hears of it before the mode is reset, and just when an attach mode was
  // really on; the reset and the redraw happen in either case.
  if ((attach_mode == AttachMode_AttachActive || attach_mode == AttachMode_AttachToActive) && ui_control_)
    ui_control_->attach_mode_ended(false);
  attach_mode = AttachMode_Normal;
  needsRedraw(1);
}

// The registered list holds raw pointers, so calls go through the entries collected now: a pointer
// found among them still has an owner. Each is checked again before its call, as an earlier
// deactivate may have unregistered it.
void EditCore::cancel_running_interactions() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (registered_interactions.empty()) return;
  std::vector<InteractionEntry> live = collect_interactions();
  for (InteractionEntry& entry : live) {
    Interaction* interaction = entry.get_interaction();
    if (interaction && is_registered(interaction)) interaction->deactivate();
  }
  // What no element, tool or the document hands out now cannot be called.
  std::vector<Interaction*> kept;
  // Keeps the registered order. If 1, 2 and 3 are still registered but the entries hand out just 1
  // and 3, then 2 is dropped without being called.
  for (Interaction* running : registered_interactions)
    for (InteractionEntry& entry : live)
      if (entry.get_interaction() == running) {
        kept.push_back(running);
        // Two entries may hand out the same interaction; stopping at the first keeps it from being
        // listed twice.
        break;
      }
  registered_interactions = std::move(kept);
}

void EditCore::end_interactions_of(const std::shared_ptr<GElement>& element) {
  if (registered_interactions.empty()) return;
  std::vector<InteractionEntry> own;
  element->collect_interactions(own);
  for (InteractionEntry& entry : own) {
    Interaction* interaction = entry.get_interaction();
    if (!interaction || !is_registered(interaction)) continue;
    interaction->deactivate();
    // Harmless if deactivate has already unregistered it, because a missing pointer is ignored.
    // With false, tool_interaction stays as it is.
    unregister_interaction(interaction, false);
  }
}

void EditCore::end_tool_interaction() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (tool_interaction) {
    // The copy keeps the tool alive until its deactivate returns, even if that resets
    // tool_interaction through unregister_interaction.
    const std::shared_ptr<Interaction> tool = tool_interaction;
    tool->deactivate();
  }
}

void EditCore::unregister_interaction(Interaction* interaction, bool end_tool) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const auto it = std::find(registered_interactions.begin(), registered_interactions.end(), interaction);
  if (it != registered_interactions.end()) registered_interactions.erase(it);
  if (end_tool && tool_interaction && tool_interaction.get() == interaction) {
    // Done before the reset, which may destroy the interaction the magnifier still refers to.
    if (graphics_) graphics_->detach_magnifier_owner(interaction);
    tool_interaction.reset();
  }
}

// One key press can do two things: it ends interactions and the armed tool, then goes on to leave
// the attach mode or, outside one, to deactivate the elements. Leaving an attach mode this way
// keeps the active element active.
void EditCore::on_escape_key() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (has_registered_interactions() || keep_tool_armed || tool_interaction) {
    cancel_interactions();
    // A tool armed but never touched has nothing to end itself: it is
    // disarmed here, as one that arms nothing.
    if (const std::shared_ptr<Interaction> tool = tool_interaction) release_previous_tool(tool);
    keep_tool_armed = false;
    if (ui_control_) ui_control_->set_tool_checked(false);
  }
  if (attach_mode == AttachMode_AttachActive || attach_mode == AttachMode_AttachToActive)
    cancel_attach_mode();
  else
    deactivateAllGElements(true);
}

void EditCore::on_delete_key() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!active_element) return;
  const std::shared_ptr<GElement> element = active_element;
  // The element may use the key for a selection inside itself; the whole element is deleted when
  // it reports false.
  if (element->delete_selection()) return;
  delete_active_element();
}

void EditCore::confirm_active_element() {
  if (const std::shared_ptr<GElement> element = active_element) element->confirm();
}

void EditCore::nudge_active_element(int direction) {
  if (const std::shared_ptr<GElement> element = active_element) element->nudge(direction);
}

std::shared_ptr<GElement> EditCore::find_element_by_id(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return get_element_by_id(id);
}

bool EditCore::has_element_with_id(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return get_element_by_id(id) != nullptr;
}

// Finds the smallest free id from 1 upwards. For the sorted ids 1, 2, 2, 4 the candidate goes to
// 2, then 3, the second 2 is passed over, and 4 ends the search with 3. Without any ids the result
// is 1.
int32_t EditCore::get_unused_element_id() const {
  std::vector<int32_t> ids;
  ids.reserve(elements_.size());
  for (const auto& e : elements_) ids.push_back(e->get_id());
  // Elements that could not be read still occupy their ids, so a new element must not take one of
  // them. Entries without an id are skipped.
  for (const UnreadableElement& entry : unreadable_elements_)
    if (entry.id) ids.push_back(*entry.id);
  std::sort(ids.begin(), ids.end());
  int32_t candidate = 1;
  for (int32_t id : ids) {
    if (id == candidate) ++candidate;
    else if (id > candidate) break;
  }
  return candidate;
}

// The end of the list is the top and its start the bottom; a sole element is both.
bool EditCore::is_top_element(const std::shared_ptr<GElement>& element) const {
  return !elements_.empty() && elements_.back() == element;
}

bool EditCore::is_bottom_element(const std::shared_ptr<GElement>& element) const {
  return !elements_.empty() && elements_.front() == element;
}

int32_t EditCore::count_references() const {
  return static_cast<int32_t>(
      std::count_if(elements_.begin(), elements_.end(), [](const auto& e) { return e->get_category() == GElement::kCategoryReference; }));
}

// Returns 0 without references, 1 as soon as one is visible and 2 when all are hidden: two hidden
// and one visible give 1.
int32_t EditCore::references_visibility_state() const {
  bool any = false;
  for (const auto& e : elements_) {
    if (e->get_category() != GElement::kCategoryReference) continue;
    any = true;
    if (!e->is_hidden()) return 1;
  }
  return any ? 2 : 0;
}

void EditCore::set_references_visible(bool visible) {
  const int32_t state = references_visibility_state();
  // Returns before a step is opened, so such a request leaves no entry in the undo history.
  if (state == 0 || (state == 1 && visible) || (state == 2 && !visible)) return;
  // One step spans the whole loop, so a single undo brings back all the references changed by it.
  UndoOp step = undo_history_.begin_step(true, "references-visibility", nullptr);
  step.set_changed(true);
  // A copy, so the loop stays valid should set_hidden lead to a change of elements_.
  const std::vector<std::shared_ptr<GElement>> list = elements_;
  for (const auto& e : list)
    if (e->get_category() == GElement::kCategoryReference) e->set_hidden(!visible);
  step.close();
}

void EditCore::undo() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Runs before the history moves, so no interaction goes on working with elements that undo
  // changes; it happens even when there is nothing to undo.
  cancel_running_interactions();
  if (undo_history_.can_undo()) undo_history_.undo();
}

void EditCore::redo() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  cancel_running_interactions();
  if (undo_history_.can_redo()) undo_history_.redo();
}

void EditCore::truncate_redo() { undo_history_.truncate_redo(); }

bool EditCore::is_unmodified(bool count_live_background) const {
  if (count_live_background && background_ && background_->has_unsaved_content()) return false;
  // Compares positions, not contents: saved at 3, one edit moves to 4, and undoing it returns to
  // 3, which counts as unmodified again.
  return undo_history_.get_saved_index() == undo_history_.get_current_index();
}

void EditCore::request_timer(double delay_seconds) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Without a user interface the request is dropped and no timer runs.
  if (ui_control_) ui_control_->start_timer(delay_seconds);
}
