/*
 * Recognises a plain tap through state_: a press gives Attention, its release gives Ready, and
 * activate then deactivates the elements. Moving too far or a cancelled touch returns it to
 * Inactive.
 */
#include "editcore/interaction/Interaction_DeactivateAll.h"

#include "editcore/editor/EditCore.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/TapDistance.h"

uint32_t Interaction_DeactivateAll::get_category() const { return InteractionCategory::kDeactivateAll; }

double Interaction_DeactivateAll::get_priority_class() const { return 1.0; }

double Interaction_DeactivateAll::get_priority_distance() const { return 1.0; }

std::string Interaction_DeactivateAll::get_debug_name() const { return "DeactivateAll"; }

void Interaction_DeactivateAll::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive) return;
  if (editcore_ && editcore_->has_registered_interactions()) return;
  touch_id_ = touch.id;
  press_position_ = touch.image_position;
  state_ = InteractionState::Attention;
}

void Interaction_DeactivateAll::touchMove(const Touch& touch) {
  if (touch.id != touch_id_) return;
  if (state_ != InteractionState::Attention && state_ != InteractionState::Ready) return;
  // The distance runs straight from the press to the current position, in display millimetres.
  // Once it exceeds the tolerance the tap is lost for good: moving back does not revive it,
  // because the state check above then returns early.
  const double mm = image_length_to_display_mm(point_distance(touch.image_position, press_position_), touch.graphics);
  if (mm > InteractionConstants::get().click_move_tolerance_mm) state_ = InteractionState::Inactive;
}

void Interaction_DeactivateAll::touchUp(const Touch& touch) {
  if (touch.id != touch_id_) return;
  // A tap that moved too far is already Inactive here and stays so; only one still being followed
  // becomes Ready.
  if (state_ == InteractionState::Attention || state_ == InteractionState::Ready) state_ = InteractionState::Ready;
}

void Interaction_DeactivateAll::touchCancel(const Touch& touch) {
  if (touch.id != touch_id_) return;
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->needsRedraw(1);
}

TouchIdSet Interaction_DeactivateAll::activate() {
  if (editcore_) editcore_->deactivateAllGElements(true);
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->unregister_interaction(this, true);
  // touch_id_ outlives the reset of the state, so the touch that made the tap can still be
  // reported.
  return make_touch_id_set(touch_id_);
}
