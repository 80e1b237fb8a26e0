/*
 * Runs one press-drag-release gesture that creates a marker. touchDown makes the interaction Ready
 * when a chain is near, activate makes it Active, and only then do moves place, shift or remove
 * the marker. Each decision rests on reach(), which reads the hit stored by the last press or
 * move.
 */
#include "editcore/elements/dimstring/Interaction_Chain_AddMarker.h"

#include <limits>

#include "editcore/editor/EditCore.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/undo/UndoOp.h"

uint32_t Interaction_Chain_AddMarker::get_category() const { return InteractionCategory::kModify; }

// A hit 4 mm away gives 0.8 and counts as near, 6 mm gives 1.2 and does not. A value of at most 1
// also proves that hit_ is set, which the callers rely on before using it.
double Interaction_Chain_AddMarker::reach() const {
  return hit_ ? hit_->distance / 5 : std::numeric_limits<double>::max();
}

double Interaction_Chain_AddMarker::get_priority_distance() const { return reach(); }

void Interaction_Chain_AddMarker::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive) return;
  touch_point_ = touch.image_position;
  hit_ = element_->hit_chain(touch.image_position, true);
  touch_id_ = touch.id;
  if (reach() <= 1) state_ = InteractionState::Ready;
}

TouchIdSet Interaction_Chain_AddMarker::activate() {
  state_ = InteractionState::Active;
  return make_touch_id_set(touch_id_);
}

void Interaction_Chain_AddMarker::touchMove(const Touch& touch) {
  if (state_ != InteractionState::Active || touch.id != touch_id_) return;
  touch_point_ = touch.image_position;
  hit_ = element_->hit_chain(touch.image_position, false);
  if (reach() <= 1) {
    // If add_marker returns a negative id, the next move within reach tries again.
    if (placed_marker_ >= 0) element_->setMarkerPosition(placed_marker_, hit_->position);
    else placed_marker_ = element_->add_marker(hit_->chain_id, hit_->position);
  } else if (placed_marker_ >= 0) {
    remove_placed_marker();
  }
}

void Interaction_Chain_AddMarker::remove_placed_marker() {
  if (placed_marker_ < 0) return;
  // The segment it retired goes with it: a later purge would be a step of its own.
  UndoOp step = element_->begin_undo_step("dimstring:remove-marker", 0);
  element_->removeMarker(placed_marker_);
  element_->purge_removed();
  step.set_changed(true);
  placed_marker_ = -1;
}

void Interaction_Chain_AddMarker::touchUp(const Touch& touch) {
  if (touch.id != touch_id_) return;
  if (state_ != InteractionState::Active) {
    state_ = InteractionState::Inactive;
    return;
  }
  // Judged by the last stored hit; the release position itself is not tested.
  const bool keep = reach() <= 1;
  if (!keep) remove_placed_marker();
  placed_marker_ = -1;
  if (editcore_) editcore_->unregister_interaction(this, true);
  element_->end_marker_gesture(keep);
  state_ = InteractionState::Inactive;
}

void Interaction_Chain_AddMarker::touchCancel(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_) return;
  // Must come before deactivate, which ends the gesture without removing the marker.
  remove_placed_marker();
  deactivate();
}

void Interaction_Chain_AddMarker::deactivate() {
  state_ = InteractionState::Inactive;
  if (editcore_) {
    editcore_->needsRedraw(1);
    editcore_->unregister_interaction(this, true);
  }
  element_->end_marker_gesture(false);
}
