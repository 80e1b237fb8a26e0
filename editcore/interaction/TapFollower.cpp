/*
 * Drives a tap through its states: a press gives Attention, its release Ready, and straying or
 * cancelling Inactive. The caller owns the state and passes it to each call, while the followed
 * touch's id and distance are kept here, so down has to accept a touch before the other calls
 * react to it.
 */
#include "editcore/interaction/TapFollower.h"

#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/TapDistance.h"
#include "editcore/input/Touch.h"

bool TapFollower::down(InteractionState& state, double distance, const Touch& touch) {
  if (state == InteractionState::Active) return false;
  const double t = compute_tap_distance(distance, click_radius, touch.graphics);
  // A closer touch replaces the followed one; NaN is never taken.
  const bool take = state == InteractionState::Inactive ? t <= 1.0 : t < tap_distance;
  if (!take) return false;
  touch_id = touch.id;
  tap_distance = t;
  state = InteractionState::Attention;
  return true;
}

void TapFollower::move(InteractionState& state, double distance, const Touch& touch) const {
  if (touch.id != touch_id) return;
  if (state != InteractionState::Attention && state != InteractionState::Ready) return;
  const double mm = image_length_to_display_mm(distance, touch.graphics);
  if (mm > InteractionConstants::get().click_move_tolerance_mm) state = InteractionState::Inactive;
}

void TapFollower::up(InteractionState& state, const Touch& touch) const {
  if (touch.id != touch_id) return;
  // A tap that move has already ended stays Inactive on release, so only one still followed
  // becomes Ready.
  state = state == InteractionState::Attention || state == InteractionState::Ready ? InteractionState::Ready
                                                                                   : InteractionState::Inactive;
}

// A touch that is not followed leaves the state alone.
bool TapFollower::cancel(InteractionState& state, const Touch& touch) const {
  if (touch.id != touch_id) return false;
  state = InteractionState::Inactive;
  return true;
}
