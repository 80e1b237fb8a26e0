/*
 * Pans and zooms the view by showing a temporary transform that is later folded into the view.
 * Unlike a step-by-step drag, each active move computes the transform anew from the start of the
 * gesture. So whenever a finger joins or leaves a running gesture, the shown part is folded first
 * and the start values are taken again; otherwise the view would jump. All positions here are view
 * positions, and touches_ holds at most two fingers, whose number decides between pan and pinch.
 */
#include "editcore/interaction/Interaction_PinchAndMove.h"

#include <algorithm>
#include <cmath>

#include "editcore/editor/EditCore.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/input/InteractionConstants.h"

namespace {

double pinch_distance(const GPoint& p, const GPoint& q) { return std::hypot(p.x - q.x, p.y - q.y); }

bool pinch_is_deciding(InteractionState state) {
  return state == InteractionState::Attention || state == InteractionState::Ready;
}

}  // namespace

uint32_t Interaction_PinchAndMove::get_category() const { return InteractionCategory::kView; }

double Interaction_PinchAndMove::get_priority_class() const { return 90.0; }

std::string Interaction_PinchAndMove::get_debug_name() const { return "pinch+move"; }

bool Interaction_PinchAndMove::can_activate() const {
  return !editcore_ || !editcore_->has_registered_interactions();
}

int32_t Interaction_PinchAndMove::held_index(int32_t id) const {
  for (size_t i = 0; i < touches_.size(); ++i)
    if (touches_[i].id == id) return static_cast<int32_t>(i);
  return -1;
}

// Two touches at (100, 50) and (200, 150) give (150, 100). The early return keeps an empty list
// from dividing by zero.
GPoint Interaction_PinchAndMove::centre() const {
  if (touches_.empty()) return GPoint(0.0, 0.0);
  double x = 0.0, y = 0.0;
  for (const Touch& t : touches_) {
    x += t.view_position.x;
    y += t.view_position.y;
  }
  const double n = static_cast<double>(touches_.size());
  return GPoint(x / n, y / n);
}

double Interaction_PinchAndMove::finger_distance() const {
  if (touches_.empty()) return 0.0;
  if (touches_.size() == 1) return pinch_distance(touches_[0].view_position, GPoint(0.0, 0.0));
  return pinch_distance(touches_[0].view_position, touches_[1].view_position);
}

// Uses the touches as last seen, so it has to run after a new finger is added to touches_.
void Interaction_PinchAndMove::start_pinch() {
  pinch_start_centre_ = centre();
  pinch_start_distance_ = finger_distance();
  mode_ = 2;
}

void Interaction_PinchAndMove::fold(EditCoreGraphics* graphics) {
  if (graphics) graphics->registerViewTransform();
}

void Interaction_PinchAndMove::deactivate() {
  // The graphics pointer comes from a held touch, so it has to be read before the list is cleared.
  EditCoreGraphics* graphics = touches_.empty() ? nullptr : touches_.front().graphics;
  touches_.clear();
  fold(graphics);
  Interaction::deactivate();
  if (editcore_) editcore_->needsRedraw(1);
}

void Interaction_PinchAndMove::touchDown(const Touch& touch) {
  switch (state_) {
    case InteractionState::Inactive:
      touches_.assign(1, touch);
      state_ = InteractionState::Attention;
      mode_ = 1;
      pan_start_ = touch.view_position;
      break;
    case InteractionState::Attention:
    case InteractionState::Ready:
      // A third finger is not followed; the pinch starts again from the two.
      if (touches_.size() < 2) touches_.push_back(touch);
      start_pinch();
      break;
    case InteractionState::Active:
      // A pinch that is already running ignores further fingers.
      if (mode_ != 1) break;
      // The pan so far becomes part of the view; the pinch starts from there.
      fold(touch.graphics);
      if (touches_.size() < 2) touches_.push_back(touch);
      // The finger joined after activate() reported its touches, so it is claimed here before the
      // pinch uses it.
      if (editcore_) editcore_->cancel_touch_for_others(touch.id);
      if (touches_.size() == 2) start_pinch();
      break;
  }
}

void Interaction_PinchAndMove::touchMove(const Touch& touch) {
  const int32_t index = held_index(touch.id);
  if (index < 0) return;
  touches_[static_cast<size_t>(index)] = touch;
  // Fingers that went down on one point: the pinch measures from where they part.
  if (mode_ == 2 && touches_.size() == 2 && pinch_start_distance_ == 0.0) pinch_start_distance_ = finger_distance();
  const InteractionConstants& k = InteractionConstants::get();

  if (pinch_is_deciding(state_)) {
    if (mode_ == 1) {
      const double px = pinch_distance(touch.view_position, pan_start_);
      const double mm = touch.graphics ? touch.graphics->convertLength_PixelsToDisplayMM(px) : px;
      if (mm > k.move_start_distance_mm) state_ = InteractionState::Ready;
    } else if (mode_ == 2 && touches_.size() == 2) {
      if (pinch_start_distance_ > 0.0) {
        const double r = finger_distance() / pinch_start_distance_;
        // Tests both directions: with a ratio of 1.1, fingers 100 apart must pass 110 or fall
        // below about 90.9. Fingers that meet make r 0 and its inverse infinite, which counts as a
        // pinch.
        if (r > k.pinch_start_ratio || 1.0 / r > k.pinch_start_ratio) state_ = InteractionState::Ready;
      }
      // The threshold is taken as view pixels here.
      if (pinch_distance(centre(), pinch_start_centre_) > k.move_start_distance_mm) state_ = InteractionState::Ready;
    }
    return;
  }
  if (state_ != InteractionState::Active) return;

  AffineTransform t;
  if (mode_ == 1) {
    // Measured from the press, not from the last event: a press at (100, 100) and a finger now at
    // (125, 100) shift the view by 25, including the way covered before the gesture became active.
    t = AffineTransform::translation(touch.view_position.x - pan_start_.x, touch.view_position.y - pan_start_.y);
  } else {
    double s = 1.0;
    if (pinch_start_distance_ > 0.0) {
      // Clamps the zoom of this gesture. With limits of 0.5 and 4, fingers going from 100 to 300
      // apart zoom by 3, and at 500 apart by 4. Without an EditCore both limits are 0, so s
      // becomes 0 and the move is dropped below.
      const std::pair<double, double> limits =
          editcore_ ? editcore_->get_zoom_factor_limits() : std::make_pair(0.0, 0.0);
      s = std::min(limits.second, std::max(limits.first, finger_distance() / pinch_start_distance_));
    }
    // A view without a usable scale is not zoomed.
    if (!(s > 0.0) || !std::isfinite(s)) return;
    const GPoint c = centre();
    // Puts the start centre under the present one and scales about it. With a start centre of
    // (100, 100), a centre now at (110, 100) and a scale of 2, the point (150, 100) lands on (210,
    // 100).
    t = AffineTransform::translation(c.x, c.y) * AffineTransform::scaling(s) *
        AffineTransform::translation(-pinch_start_centre_.x, -pinch_start_centre_.y);
  }
  // Gets the transform before it is shown, so that a correction to it still reaches the display.
  if (editcore_) editcore_->keep_view_on_image(t);
  if (touch.graphics) touch.graphics->setInteractionTransform(t);
  if (editcore_) editcore_->needsRedraw(1);
}

void Interaction_PinchAndMove::touchUp(const Touch& touch) {
  const int32_t index = held_index(touch.id);
  if (index >= 0) {
    touches_.erase(touches_.begin() + index);
    // Comes before the pan gets its new start below: the next move sets a transform counted from
    // that start, and the shown pinch would be lost if it were not part of the view by then.
    fold(touch.graphics);
    if (touches_.empty()) {
      if (state_ == InteractionState::Active && editcore_) editcore_->unregister_interaction(this, true);
      state_ = InteractionState::Inactive;
      return;
    }
    // A pinch released by one finger goes on as a pan from the other one.
    mode_ = 1;
    pan_start_ = touches_[0].view_position;
  }
  // Reached with two touches only when the released finger was not a held one; the undecided pinch
  // then starts again from where the two are now.
  if (pinch_is_deciding(state_) && touches_.size() == 2) start_pinch();
}

void Interaction_PinchAndMove::touchCancel(const Touch& touch) {
  // Read first, because the lines below overwrite state_ and a running gesture has to be
  // unregistered.
  const bool was_active = state_ == InteractionState::Active;
  const int32_t index = held_index(touch.id);
  if (index >= 0) {
    state_ = InteractionState::Inactive;
    touches_.erase(touches_.begin() + index);
  }
  if (touches_.size() == 1) state_ = InteractionState::Attention;
  if (touches_.empty()) {
    state_ = InteractionState::Inactive;
    if (editcore_) editcore_->unregister_interaction(this, true);
    // A withdrawn gesture keeps the view where it was shown.
    fold(touch.graphics);
    if (editcore_) editcore_->needsRedraw(1);
  } else if (was_active && state_ != InteractionState::Active) {
    // A running gesture that lost a finger must not stay registered: nothing
    // else could start while its last finger is down.
    if (editcore_) editcore_->unregister_interaction(this, true);
    fold(touch.graphics);
    if (editcore_) editcore_->needsRedraw(1);
  }
}

// Changes neither the start values nor the view; the next touchMove is the first to show anything.
TouchIdSet Interaction_PinchAndMove::activate() {
  state_ = InteractionState::Active;
  TouchIdSet ids;
  for (const Touch& t : touches_) ids.insert(t.id);
  return ids;
}
