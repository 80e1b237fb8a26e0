#include "editcore/interaction/Interaction_ClickOnObject.h"

#include <limits>

#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement_WithDistance.h"
#include "editcore/interaction/InteractionConstants.h"
#include "editcore/interaction/TapDistance.h"

Interaction_ClickOnObject::Interaction_ClickOnObject() : click_radius_(InteractionConstants::get().touch_radius) {}

double Interaction_ClickOnObject::get_priority_class() const { return 50.0; }

double Interaction_ClickOnObject::get_priority_distance() const { return tap_distance_; }

std::string Interaction_ClickOnObject::get_debug_name() const { return "ClickOnObject"; }

double Interaction_ClickOnObject::object_distance(const GPoint& point) const {
  if (!distance_object_) return std::numeric_limits<double>::max();
  return distance_object_->distance_to(point);
}

void Interaction_ClickOnObject::touchDown(const Touch& touch) {
  if (state_ == InteractionState::Active) return;
  const double t = compute_tap_distance(object_distance(touch.image_position), click_radius_, touch.graphics);
  const bool take = state_ == InteractionState::Inactive ? t <= 1.0 : t < tap_distance_;
  if (!take) return;
  touch_id_ = touch.id;
  tap_distance_ = t;
  state_ = InteractionState::Attention;
  if (editcore_) editcore_->needsRedraw(1);
}

void Interaction_ClickOnObject::touchMove(const Touch& touch) {
  if (touch.id != touch_id_) return;
  if (state_ != InteractionState::Attention && state_ != InteractionState::Ready) return;
  const double mm = image_length_to_display_mm(object_distance(touch.image_position), touch.graphics);
  if (mm > InteractionConstants::get().click_move_tolerance_mm) state_ = InteractionState::Inactive;
}

void Interaction_ClickOnObject::touchUp(const Touch& touch) {
  if (touch.id != touch_id_) return;
  state_ = state_ == InteractionState::Attention || state_ == InteractionState::Ready ? InteractionState::Ready
                                                                                      : InteractionState::Inactive;
}

void Interaction_ClickOnObject::touchCancel(const Touch& touch) {
  if (touch.id != touch_id_) return;
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->needsRedraw(1);
}

TouchIdSet Interaction_ClickOnObject::activate() {
  on_click();
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->unregister_interaction(this, true);
  return make_touch_id_set(touch_id_);
}
