#include "editcore/interaction/Interaction_DragNew.h"

#include <cmath>

#include "editcore/editor/EditCore.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/Interaction_Drag.h"
#include "editcore/interaction/TapDistance.h"

uint32_t Interaction_DragNew::get_category() const { return InteractionCategory::kModify; }

double Interaction_DragNew::get_priority_class() const { return static_cast<float>(1200.0f * priority_weight_); }

double Interaction_DragNew::get_priority_distance() const { return hit_value_; }

std::string Interaction_DragNew::get_debug_name() const { return "DragNew"; }

GPoint Interaction_DragNew::dragged_position(const Touch& touch) const {
  return press_position_ + (touch.image_position - press_position_) * usable_drag_slowdown(touch.graphics);
}

void Interaction_DragNew::touchDown(const Touch& touch) {
  if (!glue_ || state_ == InteractionState::Active || !point_finite(touch.image_position)) return;
  const GPoint p = touch.image_position;
  const GrabDistance r = glue_->get_grab_distance(p);
  const bool take = state_ == InteractionState::Inactive ? r.distance <= 1.0 : r.distance < hit_value_;
  if (!take) return;
  press_position_ = current_target_ = p;
  press_time_ = touch.time;
  view_position_ = touch.view_position;
  if (editcore_) editcore_->request_timer(InteractionConstants::get().hold_time);
  track_.clear();
  track_.add_sample(touch.time, p.x, p.y);
  state_ = InteractionState::Attention;
  touch_id_ = touch.id;
  hit_value_ = r.distance;
  grab_offset_ = r.grab_position - p;
  if (!std::isfinite(grab_offset_.x) || !std::isfinite(grab_offset_.y)) grab_offset_ = GVector();
}

void Interaction_DragNew::on_timer(double now) {
  if (state_ != InteractionState::Attention && state_ != InteractionState::Ready) return;
  const double due = press_time_ + InteractionConstants::get().hold_time;
  if (now >= due)
    state_ = InteractionState::Ready;
  else if (editcore_)
    editcore_->request_timer(due - now);
}

void Interaction_DragNew::touchMove(const Touch& touch) {
  if (!glue_ || touch.id != touch_id_ || state_ == InteractionState::Inactive) return;
  if (!point_finite(touch.image_position)) return;
  const GPoint d = dragged_position(touch);
  const InteractionConstants& k = InteractionConstants::get();
  if (state_ == InteractionState::Attention || state_ == InteractionState::Ready) {
    if (image_length_to_display_mm(point_distance(press_position_, d), touch.graphics) > k.drag_start_distance_mm)
      state_ = InteractionState::Ready;
    return;
  }
  if (state_ != InteractionState::Active) return;
  const double speed = image_length_to_display_mm(track_.movement_within(k.speed_window), touch.graphics);
  const GPoint q = snap(touch.graphics, d + grab_offset_, speed, d);
  glue_->move_to(q, d);
  current_target_ = q;
  view_position_ = touch.view_position;
  track_.add_sample(touch.time, d.x, d.y);
}

void Interaction_DragNew::touchUp(const Touch& touch) {
  if (touch.id != touch_id_) return;
  if (state_ != InteractionState::Active || !glue_) {
    state_ = InteractionState::Inactive;
    return;
  }
  const InteractionConstants& k = InteractionConstants::get();
  const double rest = image_length_to_display_mm(track_.displacement_within(k.release_lookback), touch.graphics);
  if (rest < 3.0 && !is_snapped()) {
    const GPoint back = track_.position_at(touch.time, k.release_lookback) + grab_offset_;
    glue_->move_to(back, touch.image_position);
    current_target_ = back;
  }
  glue_->end_drag();
  if (state_ == InteractionState::Active && editcore_) {
    editcore_->needsRedraw(1);
    editcore_->unregister_interaction(this, true);
  }
  state_ = InteractionState::Inactive;
}

void Interaction_DragNew::touchCancel(const Touch& touch) {
  if (touch.id != touch_id_ || state_ == InteractionState::Inactive) return;
  if (state_ == InteractionState::Active) {
    if (editcore_) editcore_->unregister_interaction(this, true);
    if (glue_) glue_->end_drag();
  }
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->needsRedraw(1);
}

TouchIdSet Interaction_DragNew::activate() {
  if (glue_) glue_->begin_drag();
  return activate_without_begin();
}

TouchIdSet Interaction_DragNew::activate_without_begin() {
  state_ = InteractionState::Active;
  return make_touch_id_set(touch_id_);
}

void Interaction_DragNew::draw(EditCoreGraphics* graphics, uint64_t /*frame_flags*/) {
  if (glue_) glue_->draw_feedback(graphics, state_ == InteractionState::Active);
}

bool Interaction_DragNew::is_snapped() const { return false; }

GPoint Interaction_DragNew::snap(EditCoreGraphics* /*graphics*/, const GPoint& position, double /*speed*/,
                                 const GPoint& /*dragged*/) {
  return position;
}
