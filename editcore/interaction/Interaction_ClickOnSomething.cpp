/*
 * Passes touches to a TapFollower, which updates state_ from the distances that the subclass's
 * distance_to measures. A redraw is requested only when the follower reports that it took or
 * dropped a touch. Once the tap wins, activate ends it and runs on_click.
 */
#include "editcore/interaction/Interaction_ClickOnSomething.h"

#include "editcore/editor/EditCore.h"
#include "editcore/input/InteractionConstants.h"

Interaction_ClickOnSomething::Interaction_ClickOnSomething() : follower_(InteractionConstants::get().touch_radius) {}

double Interaction_ClickOnSomething::get_priority_class() const { return 75.0; }

double Interaction_ClickOnSomething::get_priority_distance() const { return follower_.tap_distance; }

void Interaction_ClickOnSomething::touchDown(const Touch& touch) {
  if (follower_.down(state_, distance_to(touch.image_position), touch) && editcore_) editcore_->needsRedraw(1);
}

void Interaction_ClickOnSomething::touchMove(const Touch& touch) {
  // The distance is measured only for the followed touch.
  if (touch.id == follower_.touch_id) follower_.move(state_, distance_to(touch.image_position), touch);
}

void Interaction_ClickOnSomething::touchUp(const Touch& touch) { follower_.up(state_, touch); }

void Interaction_ClickOnSomething::touchCancel(const Touch& touch) {
  if (follower_.cancel(state_, touch) && editcore_) editcore_->needsRedraw(1);
}

TouchIdSet Interaction_ClickOnSomething::activate() {
  // State and registration are cleared first, so on_click runs with this tap already finished.
  // follower_ is still read afterwards, so the action must not destroy this object.
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->unregister_interaction(this, true);
  on_click();
  return make_touch_id_set(follower_.touch_id);
}
