/*
 * Drags, turns and scales one element by handing it a small transform per move. Presses are
 * measured against the element; moves in Attention or Ready only test whether the gesture has
 * begun, and moves in Active change the element. View positions serve the start thresholds, while
 * image positions build the transforms. touches_ and mode_ have to agree, so the setup helpers run
 * again when the count changes between one finger and two. activate() opens the undo step, which
 * the last release or a cancel closes.
 */
#include "editcore/interaction/Interaction_MoveRotate.h"

#include <cmath>

#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/element/GElement_WithDistance.h"
#include "editcore/geometry/AffineTransform.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/input/InteractionConstants.h"

namespace {

double distance(const GPoint& p, const GPoint& q) { return std::hypot(p.x - q.x, p.y - q.y); }

GPoint mid(const GPoint& p, const GPoint& q) { return GPoint((p.x + q.x) / 2.0, (p.y + q.y) / 2.0); }

// Angle of the line from the first touch to the second, in radians; needs two touches, and
// swapping them would turn the result by half a circle.
double direction(const std::vector<Touch>& touches) {
  const GPoint& p = touches[0].image_position;
  const GPoint& q = touches[1].image_position;
  return std::atan2(q.y - p.y, q.x - p.x);
}

bool is_deciding(InteractionState state) {
  return state == InteractionState::Attention || state == InteractionState::Ready;
}

// Without graphics the pixel value is returned unchanged, so the caller's millimetre threshold
// then counts pixels.
double pixels_to_mm(const Touch& touch, double px) {
  return touch.graphics ? touch.graphics->convertLength_PixelsToDisplayMM(px) : px;
}

}  // namespace

Interaction_MoveRotate::~Interaction_MoveRotate() = default;

uint32_t Interaction_MoveRotate::get_category() const { return InteractionCategory::kModify; }

double Interaction_MoveRotate::get_priority_distance() const { return hit_value_; }

std::string Interaction_MoveRotate::get_debug_name() const { return "MoveRotate"; }

bool Interaction_MoveRotate::can_activate() const { return !editcore_ || !editcore_->has_registered_interactions(); }

// Leaves state_, touches_ and the undo step alone, which is why touchMove keeps transforming the
// element until touchUp sees the last finger leave.
void Interaction_MoveRotate::deactivate() {
  if (editcore_) editcore_->unregister_interaction(this, false);
}

// 1 means exactly at the edge of the reach. With a handle_reach_factor of 2 the reach is 4 mm, so
// a touch 3 mm away gives 0.75. An element that is unset or cannot measure its distance gives
// infinity, which touchDown turns away.
double Interaction_MoveRotate::reach_ratio(const Touch& touch) const {
  const auto* measured = dynamic_cast<const GElement_WithDistance*>(element_);
  if (!measured) return INFINITY;
  const double d = measured->distance_to(touch.image_position);
  const double mm = touch.graphics ? touch.graphics->convertLength_NormToDisplayMM(d) : d;
  const double ratio = mm / (reach_radius_mm_ * InteractionConstants::get().handle_reach_factor);
  // A distance that is no number never reaches the element.
  return std::isnan(ratio) ? INFINITY : ratio;
}

int32_t Interaction_MoveRotate::followed_index(int32_t id) const {
  for (size_t i = 0; i < touches_.size(); ++i)
    if (touches_[i].id == id) return static_cast<int32_t>(i);
  return -1;
}

void Interaction_MoveRotate::remove_followed(int32_t index) {
  touches_[static_cast<size_t>(index)] = touches_.back();
  touches_.pop_back();
}

// Takes the touch's current place as the new start, so both the start threshold and the next
// translation count from here.
void Interaction_MoveRotate::one_finger_setup(const Touch& touch) {
  mode_ = 1;
  start_view_position_ = touch.view_position;
  last_image_position_ = touch.image_position;
}

// Needs two entries in touches_. The view values stay fixed as the reference for the start
// thresholds, while the image values are moved forward by each active touchMove.
void Interaction_MoveRotate::two_finger_setup() {
  start_view_centroid_ = mid(touches_[0].view_position, touches_[1].view_position);
  start_view_distance_ = distance(touches_[0].view_position, touches_[1].view_position);
  last_image_centroid_ = mid(touches_[0].image_position, touches_[1].image_position);
  last_image_distance_ = distance(touches_[0].image_position, touches_[1].image_position);
  mode_ = 2;
}

void Interaction_MoveRotate::set_being_transformed(bool transformed) {
  if (element_) element_->set_being_transformed(transformed);
}

void Interaction_MoveRotate::transform_element(const AffineTransform& m) {
  if (element_) element_->apply_transform(m);
}

void Interaction_MoveRotate::touchDown(const Touch& touch) {
  switch (state_) {
    case InteractionState::Inactive: {
      const double r = reach_ratio(touch);
      // Written as a negation so that a ratio that is not a number would be refused as well.
      if (!(r <= 1.0)) return;
      hit_value_ = r;
      touches_.assign(1, touch);
      one_finger_setup(touch);
      state_ = InteractionState::Attention;
      break;
    }
    case InteractionState::Attention:
    case InteractionState::Ready: {
      const double r = reach_ratio(touch);
      // A finger farther from the element than the best press is not followed.
      if (!(r < hit_value_)) return;
      hit_value_ = r;
      if (!two_finger_gestures_) return;
      if (touches_.size() == 1) touches_.push_back(touch);
      if (touches_.size() == 2) two_finger_setup();
      break;
    }
    case InteractionState::Active:
      // Once the gesture runs, a second finger joins wherever it lands, with no reach test; a
      // third one is ignored.
      if (mode_ != 1 || !two_finger_gestures_ || touches_.size() != 1) return;
      touches_.push_back(touch);
      // activate() reported only the touches held at that time, so a finger joining later has to
      // be taken from the other interactions here.
      if (editcore_) editcore_->cancel_touch_for_others(touch.id);
      two_finger_setup();
      break;
  }
}

void Interaction_MoveRotate::touchMove(const Touch& touch) {
  const int32_t index = followed_index(touch.id);
  if (index < 0) return;
  // Copied before the moved touch is stored, because the turn is the difference between the old
  // and the new finger direction.
  const std::vector<Touch> before = touches_;
  touches_[static_cast<size_t>(index)] = touch;
  const InteractionConstants& k = InteractionConstants::get();

  // Nothing is transformed while deciding, and the last image position stays at the press. The
  // first active one-finger move therefore carries the whole way since then, and the element
  // catches up with the finger.
  if (is_deciding(state_)) {
    if (mode_ == 1) {
      if (pixels_to_mm(touch, distance(touch.view_position, start_view_position_)) > k.move_start_distance_mm)
        state_ = InteractionState::Ready;
    } else if (mode_ == 2 && touches_.size() == 2) {
      const double d = distance(touches_[0].view_position, touches_[1].view_position);
      const double d0 = start_view_distance_;
      // Tests spreading and closing alike. With a ratio of 1.1 and a start distance of 100, more
      // than 110 or less than about 90.9 makes the gesture Ready. Both distances must be positive
      // to avoid dividing by zero.
      if (d > 0.0 && d0 > 0.0 && (d / d0 > k.pinch_start_ratio || d0 / d > k.pinch_start_ratio))
        state_ = InteractionState::Ready;
      // Fingers that part from one point, or meet on one, count as a pinch too.
      if ((d0 == 0.0) != (d == 0.0)) state_ = InteractionState::Ready;
      const GPoint c = mid(touches_[0].view_position, touches_[1].view_position);
      if (pixels_to_mm(touch, distance(c, start_view_centroid_)) > k.move_start_distance_mm)
        state_ = InteractionState::Ready;
    }
    return;
  }
  if (state_ != InteractionState::Active) return;

  if (mode_ == 1) {
    // Only the step since the last event: from (10, 10) to (12, 10) the element moves by (2, 0).
    // Without the update that follows, earlier steps would be applied again.
    transform_element(AffineTransform::translation(touch.image_position.x - last_image_position_.x,
                                                   touch.image_position.y - last_image_position_.y));
    last_image_position_ = touch.image_position;
  } else if (mode_ == 2 && touches_.size() == 2 && before.size() == 2) {
    const GPoint c = mid(touches_[0].image_position, touches_[1].image_position);
    const double e = distance(touches_[0].image_position, touches_[1].image_position);
    // Fingers that meet on one point, or part from one, give no scale: that
    // step only moves and turns, so the element is never shrunk to a point.
    const double s = last_image_distance_ > 0.0 && e > 0.0 ? e / last_image_distance_ : 1.0;
    // May jump by a full circle where atan2 wraps, from 179 to -179 degrees for example; the
    // resulting -358 degrees is the same rotation as 2.
    const double turn = direction(touches_) - direction(before);
    // Read from right to left: the old centroid goes to the origin, the element turns and scales
    // there, and the origin goes to the new centroid. Fingers going from 100 to 110 apart scale by
    // 1.1, and the image point between them stays between them.
    transform_element(AffineTransform::translation(c.x, c.y) * AffineTransform::scaling(s) *
                      AffineTransform::rotation(turn) *
                      AffineTransform::translation(-last_image_centroid_.x, -last_image_centroid_.y));
    last_image_centroid_ = c;
    last_image_distance_ = e;
  } else {
    return;
  }
  if (editcore_) editcore_->needsRedraw(1);
}

void Interaction_MoveRotate::touchUp(const Touch& touch) {
  const int32_t index = followed_index(touch.id);
  if (index >= 0) remove_followed(index);
  if (touches_.empty()) {
    if (state_ == InteractionState::Active) {
      if (editcore_) editcore_->unregister_interaction(this, true);
      set_being_transformed(false);
      // Closed without a flag: recorded when the document changed.
      undo_step_.close();
    }
    state_ = InteractionState::Inactive;
    return;
  }
  if (index >= 0 && touches_.size() == 1) {
    // A gesture that loses one of two fingers goes on with the other, without a jump.
    one_finger_setup(touches_[0]);
  } else if (index < 0 && touches_.size() == 2 && is_deciding(state_)) {
    two_finger_setup();
  }
}

void Interaction_MoveRotate::touchCancel(const Touch& touch) {
  // Read first, because state_ is overwritten below and the clean-up depends on whether the
  // gesture was running.
  const bool was_active = state_ == InteractionState::Active;
  const int32_t index = followed_index(touch.id);
  if (index >= 0) {
    state_ = InteractionState::Inactive;
    remove_followed(index);
    // When one of two fingers is withdrawn, the other becomes a new one-finger candidate in
    // Attention and has to cross the move threshold again to become Ready.
    if (touches_.size() == 1) one_finger_setup(touches_[0]);
  }
  if (touches_.empty()) state_ = InteractionState::Inactive;
  else if (touches_.size() == 1) state_ = InteractionState::Attention;
  // A withdrawal that leaves the gesture running changes nothing more: its
  // step stays open for the moves still to come.
  if (was_active && state_ == InteractionState::Active) return;
  if (was_active) set_being_transformed(false);
  // A withdrawn gesture records no step of its own; the element stays where it got to.
  undo_step_.set_changed(false);
  undo_step_.close();
  if (was_active && editcore_) editcore_->unregister_interaction(this, true);
}

// The step opens before the element is marked as being transformed and before any move changes it,
// so the whole gesture falls inside it.
TouchIdSet Interaction_MoveRotate::activate() {
  state_ = InteractionState::Active;
  if (editcore_) undo_step_ = editcore_->get_undo_history().begin_step(true, "interaction:move-rotate", element_);
  set_being_transformed(true);
  TouchIdSet ids;
  for (const Touch& t : touches_) ids.insert(t.id);
  return ids;
}
