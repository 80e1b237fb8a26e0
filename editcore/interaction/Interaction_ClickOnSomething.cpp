#include "editcore/interaction/Interaction_ClickOnSomething.h"

#include "editcore/editor/EditCore.h"
#include "editcore/interaction/InteractionConstants.h"
#include "editcore/interaction/TapDistance.h"

Interaction_ClickOnSomething::Interaction_ClickOnSomething()
    : click_radius_(InteractionConstants::get().touch_radius) {}

double Interaction_ClickOnSomething::get_priority_class() const { return 75.0; }

double Interaction_ClickOnSomething::get_priority_distance() const { return tap_distance_; }

void Interaction_ClickOnSomething::touchDown(const Touch& touch) {
  if (state_ == InteractionState::Active) return;
  const double t = compute_tap_distance(distance_to(touch.image_position), click_radius_, touch.graphics);
  // A closer touch replaces the followed one; NaN is never taken.
  const bool take = state_ == InteractionState::Inactive ? t <= 1.0 : t < tap_distance_;
  if (!take) return;
  touch_id_ = touch.id;
  tap_distance_ = t;
  state_ = InteractionState::Attention;
  if (editcore_) editcore_->needsRedraw(1);
}

void Interaction_ClickOnSomething::touchMove(const Touch& touch) {
  if (touch.id != touch_id_) return;
  if (state_ != InteractionState::Attention && state_ != InteractionState::Ready) return;
  const double mm = image_length_to_display_mm(distance_to(touch.image_position), touch.graphics);
  if (mm > InteractionConstants::get().click_move_tolerance_mm) state_ = InteractionState::Inactive;
}

void Interaction_ClickOnSomething::touchUp(const Touch& touch) {
  if (touch.id != touch_id_) return;
  state_ = state_ == InteractionState::Attention || state_ == InteractionState::Ready ? InteractionState::Ready
                                                                                      : InteractionState::Inactive;
}

void Interaction_ClickOnSomething::touchCancel(const Touch& touch) {
  if (touch.id != touch_id_) return;
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->needsRedraw(1);
}

TouchIdSet Interaction_ClickOnSomething::activate() {
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->unregister_interaction(this, true);
  on_click();
  return make_touch_id_set(touch_id_);
}
