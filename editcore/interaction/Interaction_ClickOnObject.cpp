/*
 * Measures how far each touch is from the object and passes the result, with state_, to the
 * TapFollower that tracks the tap. Once the interaction is picked, activate runs the subclass's
 * on_click and leaves the running interactions.
 */
#include "editcore/interaction/Interaction_ClickOnObject.h"

#include <limits>

#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement_WithDistance.h"
#include "editcore/input/InteractionConstants.h"

Interaction_ClickOnObject::Interaction_ClickOnObject() : follower_(InteractionConstants::get().touch_radius) {}

// Lies below the base's 1000, which Interaction_Button keeps, so a ready button beats a ready tap
// on an object.
double Interaction_ClickOnObject::get_priority_class() const { return 50.0; }

double Interaction_ClickOnObject::get_priority_distance() const { return follower_.tap_distance; }

std::string Interaction_ClickOnObject::get_debug_name() const { return "ClickOnObject"; }

double Interaction_ClickOnObject::object_distance(const GPoint& point) const {
  if (!distance_object_) return std::numeric_limits<double>::max();
  return distance_object_->distance_to(point);
}

void Interaction_ClickOnObject::touchDown(const Touch& touch) {
  // The follower comes first in the condition, so it sees the touch even without an EditCore; the
  // null test guards only the redraw.
  if (follower_.down(state_, object_distance(touch.image_position), touch) && editcore_) editcore_->needsRedraw(1);
}

void Interaction_ClickOnObject::touchMove(const Touch& touch) {
  // The distance is measured only for the followed touch.
  if (touch.id == follower_.touch_id) follower_.move(state_, object_distance(touch.image_position), touch);
}

void Interaction_ClickOnObject::touchUp(const Touch& touch) { follower_.up(state_, touch); }

void Interaction_ClickOnObject::touchCancel(const Touch& touch) {
  if (follower_.cancel(state_, touch) && editcore_) editcore_->needsRedraw(1);
}

TouchIdSet Interaction_ClickOnObject::activate() {
  // Runs before the state is cleared and must not destroy this interaction, whose members are used
  // below.
  on_click();
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->unregister_interaction(this, true);
  return make_touch_id_set(follower_.touch_id);
}
