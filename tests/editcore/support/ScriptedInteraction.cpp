/*
 * Logs touch, timer and activation calls in arrival order and moves the interaction through its
 * scripted states. Touch and timer handlers go through record, which applies at most one rule per
 * call; activate logs itself and sets the state directly.
 */
#include "editcore/support/ScriptedInteraction.h"

#include <algorithm>

#include "editcore/editor/EditCore.h"

void ScriptedInteraction::record(Event event, int32_t id, const GPoint& position, double time) {
  calls.push_back({event, id, position, time});
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if (it->event == event && (it->id == -1 || it->id == id)) {
      state_ = it->to;
      // A rule is used up when it fires, so two rules for any move take effect on the first and
      // second move. Returning at once also matters because erase invalidates the iterator.
      rules_.erase(it);
      return;
    }
  }
}

void ScriptedInteraction::touchDown(const Touch& t) {
  pressed_.insert(t.id);
  record(Event::down, t.id, t.image_position, t.time);
}

void ScriptedInteraction::touchMove(const Touch& t) { record(Event::move, t.id, t.image_position, t.time); }

void ScriptedInteraction::touchUp(const Touch& t) { record(Event::up, t.id, t.image_position, t.time); }

void ScriptedInteraction::touchCancel(const Touch& t) { record(Event::cancel, t.id, t.image_position, t.time); }

void ScriptedInteraction::on_timer(double now) { record(Event::timer, -1, GPoint(0, 0), now); }

TouchIdSet ScriptedInteraction::activate() {
  calls.push_back({Event::activate, -1, GPoint(0, 0), 0.0});
  if (stays_registered_) {
    state_ = InteractionState::Active;
  } else {
    state_ = InteractionState::Inactive;
    if (editcore_) editcore_->unregister_interaction(this, true);
  }
  // A separate flag, not emptiness, selects the scripted ids, so a test can have activate take no
  // touch at all.
  return taken_set_ ? taken_ : pressed_;
}

void ScriptedInteraction::deactivate() {
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->unregister_interaction(this, false);
}

std::vector<ScriptedInteraction::Call> ScriptedInteraction::calls_of(Event event) const {
  std::vector<Call> out;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(out), [event](const Call& c) { return c.event == event; });
  return out;
}

std::vector<int32_t> ScriptedInteraction::ids_of(Event event) const {
  std::vector<int32_t> out;
  for (const Call& c : calls)
    if (c.event == event) out.push_back(c.id);
  return out;
}
