/*
 * Counts the presses and releases of a double tap in event_count_: an odd count means a press is
 * being held, an even one that it has ended. touchDown stores events at counts 0 and 2, touchUp at
 * 1 and 3, and check_timeout drops the sequence when a press or the gap lasts too long. At count 4
 * the stored times decide whether the state becomes Ready for activate.
 */
#include "editcore/interaction/Interaction_DoubleClick_Base.h"

#include "editcore/editor/EditCore.h"
#include "editcore/interaction/DoubleClickPosition.h"

double Interaction_DoubleClick_Base::get_priority_class() const { return 2000.0; }

double Interaction_DoubleClick_Base::get_priority_distance() const {
  return (press_distances_[0] + press_distances_[1]) / 2.0;
}

std::string Interaction_DoubleClick_Base::get_debug_name() const { return "double-click"; }

void Interaction_DoubleClick_Base::touchDown(const Touch& touch) {
  // A press that never came up starts over.
  if (event_count_ == 1 || event_count_ == 3) event_count_ = 0;
  if (event_count_ == 4) {
    // A complete double tap that was not taken: its second press becomes the first.
    event_times_[0] = event_times_[2];
    // With presses at 0.0 and 0.3 released at 0.1 and 0.4, the first pair of times becomes 0.3 and
    // 0.4, and the new press is stored as the second one.
    event_times_[1] = event_times_[3];
    press_positions_[0] = press_positions_[1];
    press_distances_[0] = press_distances_[1];
    event_count_ = 2;
  }
  Hit hit = hit_test(touch.image_position, touch.graphics);
  // If the earlier press hit a named part, this one must hit an equal part; otherwise it counts as
  // the first press of a new double tap.
  if (position_ && (!hit.position || !hit.position->equals(*position_))) event_count_ = 0;
  if (hit.distance <= 1.0) {
    state_ = InteractionState::Attention;
    touch_id_ = touch.id;
    // event_count_ is 0 or 2 here, so halving it selects slot 0 for the first press and slot 1 for
    // the second.
    press_positions_[event_count_ / 2] = touch.image_position;
    press_distances_[event_count_ / 2] = hit.distance;
    event_times_[event_count_] = touch.time;
    ++event_count_;
    position_ = std::move(hit.position);
    if (editcore_) editcore_->request_timer(kPressLimit);
  } else {
    state_ = InteractionState::Inactive;
    position_.reset();
  }
}

void Interaction_DoubleClick_Base::touchUp(const Touch& touch) {
  // Only a release that ends a stored press is counted (counts 1 and 3).
  if (touch.id != touch_id_ || state_ == InteractionState::Inactive || (event_count_ != 1 && event_count_ != 3)) {
    check_timeout(touch.time);
    return;
  }
  event_times_[event_count_] = touch.time;
  ++event_count_;
  // Presses from 0.00 to 0.15 and from 0.40 to 0.55 pass: each is held for 0.15 and the gap is
  // 0.25.
  if (state_ == InteractionState::Attention && event_count_ == 4 &&
      event_times_[1] - event_times_[0] <= kPressLimit && event_times_[3] - event_times_[2] <= kPressLimit &&
      event_times_[2] - event_times_[1] <= kGapLimit) {
    state_ = InteractionState::Ready;
    return;
  }
  if (editcore_) editcore_->request_timer(kGapLimit);
}

void Interaction_DoubleClick_Base::check_timeout(double now) {
  double start = 0.0;
  double limit = 0.0;
  switch (event_count_) {
    case 1: start = event_times_[0]; limit = kPressLimit; break;
    case 2: start = event_times_[1]; limit = kGapLimit; break;
    case 3: start = event_times_[2]; limit = kPressLimit; break;
    // At counts 0 and 4 no limit is running, so a completed double tap does not expire.
    default: return;
  }
  if (now - start >= limit) {
    state_ = InteractionState::Inactive;
    event_count_ = 0;
  } else if (editcore_) {
    // A check that comes too early asks for the rest: a gap begun at 1.0 and checked at 1.1
    // requests another 0.2 seconds.
    editcore_->request_timer(start + limit - now);
  }
}

void Interaction_DoubleClick_Base::on_timer(double now) { check_timeout(now); }

void Interaction_DoubleClick_Base::touchMove(const Touch& touch) { check_timeout(touch.time); }

void Interaction_DoubleClick_Base::touchCancel(const Touch& touch) {
  if (touch.id != touch_id_ || state_ == InteractionState::Inactive) return;
  state_ = InteractionState::Inactive;
  event_count_ = 0;
}

TouchIdSet Interaction_DoubleClick_Base::activate() {
  // The sequence is reset before the action runs. Members are used again after on_double_click, so
  // the action must not destroy this object.
  state_ = InteractionState::Inactive;
  event_count_ = 0;
  on_double_click(position_);
  if (editcore_) editcore_->unregister_interaction(this, true);
  return make_touch_id_set(touch_id_);
}
