/*
 * Follows one press as a point drag through the states Attention, Ready and Active. The subclass's
 * hit_test scores presses, and touchMove adds up the slowed pointer steps in dragged_position_.
 * After activate, these positions go through snap to onDragMove and are recorded in track_, which
 * touchUp uses to judge whether the finger was resting. Release and cancel end an active drag
 * through endDrag and close the undo step that activate_in_step may have handed over.
 */
#include "editcore/interaction/Interaction_Drag.h"

#include <cmath>

#include "editcore/editor/EditCore.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/TapDistance.h"

double usable_drag_slowdown(const EditCoreGraphics* graphics) {
  const double f = graphics ? graphics->get_drag_slowdown() : 1.0;
  // A factor of 0 would freeze the drag, and a NaN would stay in dragged_position_ for the rest of
  // it, because movement is added up there.
  return std::isfinite(f) && f > 0 ? f : 1.0;
}

uint32_t Interaction_Drag::get_category() const { return InteractionCategory::kModify; }

double Interaction_Drag::get_priority_class() const { return static_cast<float>(1100.0f * priority_weight_); }

double Interaction_Drag::get_priority_distance() const { return hit_value_; }

std::string Interaction_Drag::get_debug_name() const { return "Drag"; }

void Interaction_Drag::touchDown(const Touch& touch) {
  if (state_ == InteractionState::Active || !point_finite(touch.image_position)) return;
  const double h = hit_test(touch.image_position, touch.graphics);
  // While a press is already followed, another one takes over only if it is strictly nearer: with
  // hit_value_ at 0.4, a press at 0.3 replaces it and one at 0.4 does not.
  const bool take = state_ == InteractionState::Inactive ? h <= 1.0 : h < hit_value_;
  if (!take) return;
  on_press(touch);
  press_position_ = dragged_position_ = last_pointer_position_ = current_target_ = touch.image_position;
  press_time_ = touch.time;
  press_view_position_ = touch.view_position;
  // Without movement no touch event may arrive, so a timer is needed to turn a held press into
  // Ready.
  if (editcore_) editcore_->request_timer(InteractionConstants::get().hold_time);
  track_.clear();
  track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);
  state_ = InteractionState::Attention;
  touch_id_ = touch.id;
  hit_value_ = h;
}

void Interaction_Drag::on_timer(double now) {
  if (state_ != InteractionState::Attention && state_ != InteractionState::Ready) return;
  const double due = press_time_ + InteractionConstants::get().hold_time;
  if (now >= due)
    state_ = InteractionState::Ready;
  else if (editcore_)
    editcore_->request_timer(due - now);
}

void Interaction_Drag::touchMove(const Touch& touch) {
  if (touch.id != touch_id_ || state_ == InteractionState::Inactive) return;
  const GPoint p = touch.image_position;
  if (!point_finite(p)) return;  // a bad sample never moves the point
  // With a slowdown of 0.5, a pointer step of 10 units moves the point by 5. Scaling each step
  // rather than the whole offset lets the factor change during a drag without making the point
  // jump.
  dragged_position_ += (p - last_pointer_position_) * usable_drag_slowdown(touch.graphics);
  last_pointer_position_ = p;
  const InteractionConstants& k = InteractionConstants::get();
  if (state_ == InteractionState::Attention || state_ == InteractionState::Ready) {
    // The slowed position is measured, so at a slowdown of 0.5 the finger has to travel twice the
    // start distance.
    const double mm = image_length_to_display_mm(point_distance(press_position_, dragged_position_), touch.graphics);
    if (mm > k.drag_start_distance_mm) state_ = InteractionState::Ready;
    return;
  }
  if (state_ != InteractionState::Active) return;
  // The speed comes from the samples stored so far; the current position joins the track only at
  // the end of this method.
  const double speed = image_length_to_display_mm(track_.movement_within(k.speed_window), touch.graphics);
  const GPoint t = snap(dragged_position_, speed, touch.graphics);
  onDragMove(touch.graphics, t, touch.view_position);
  current_target_ = t;
  // From here on this member holds the latest view position instead of that of the press; touchUp
  // passes it on with the corrected target.
  press_view_position_ = touch.view_position;
  track_.add_sample(touch.time, dragged_position_.x, dragged_position_.y);
}

void Interaction_Drag::touchUp(const Touch& touch) {
  if (touch.id != touch_id_) return;
  if (state_ != InteractionState::Active) {
    state_ = InteractionState::Inactive;
    return;
  }
  const InteractionConstants& k = InteractionConstants::get();
  const double rest = image_length_to_display_mm(track_.displacement_within(k.release_lookback), touch.graphics);
  // Less than 3 mm of displacement within the look-back time counts as resting. A snapped target
  // is left alone, because the track holds positions from before snapping and going back would
  // pull the point off its snap.
  if (rest < 3.0 && !is_snapped()) {
    // The finger rested before it lifted: take back its last jitter.
    const GPoint back = track_.position_at(touch.time, k.release_lookback);
    onDragMove(touch.graphics, back, press_view_position_);
    current_target_ = back;
  }
  const bool changed = endDrag(true, press_position_, current_target_);
  handed_over_step_.set_changed(changed);
  handed_over_step_.close();
  // The state is tested again because endDrag can be overridden and may already have ended the
  // interaction, for instance through deactivate, which unregisters by itself.
  if (state_ == InteractionState::Active && editcore_) {
    editcore_->needsRedraw(1);
    editcore_->unregister_interaction(this, true);
  }
  state_ = InteractionState::Inactive;
}

void Interaction_Drag::touchCancel(const Touch& touch) {
  if (touch.id != touch_id_ || state_ == InteractionState::Inactive) return;
  if (state_ == InteractionState::Active) {
    if (editcore_) editcore_->unregister_interaction(this, true);
    endDrag(false, press_position_, current_target_);
    handed_over_step_.close();
  }
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->needsRedraw(1);
}

TouchIdSet Interaction_Drag::activate() {
  // startDrag runs before the state becomes Active, so an override still sees the earlier state.
  startDrag(press_view_position_);
  state_ = InteractionState::Active;
  return make_touch_id_set(touch_id_);
}

TouchIdSet Interaction_Drag::activate_in_step(UndoOp step) {
  handed_over_step_ = std::move(step);
  // The qualified call runs this class's activate even if a subclass overrides it, so the
  // override's own work is not added to the handed-over step.
  return Interaction_Drag::activate();
}

// endDrag is not called on this path, so a subclass with its own drag state to clear must override
// this method.
void Interaction_Drag::deactivate() {
  handed_over_step_.close();
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->unregister_interaction(this, true);
}

bool Interaction_Drag::is_snapped() const { return false; }

void Interaction_Drag::on_press(const Touch& /*touch*/) {}

void Interaction_Drag::startDrag(const GPoint& /*view_position*/) {}

void Interaction_Drag::onDragMove(EditCoreGraphics* /*graphics*/, const GPoint& /*target*/,
                                  const GPoint& /*view_position*/) {}

bool Interaction_Drag::endDrag(bool /*released*/, const GPoint& /*start*/, const GPoint& /*end*/) { return false; }

GPoint Interaction_Drag::snap(const GPoint& position, double /*speed*/, EditCoreGraphics* /*graphics*/) {
  return position;
}
