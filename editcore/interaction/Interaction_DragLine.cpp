/*
 * Drags two points of an element together by applying one shift to both, which keeps the line's
 * length and direction. touchDown stores each point's offset from the press, and touchMove adds
 * these offsets to the pointer position, or a second pair of offsets while the line is snapped.
 * activate opens the undo step, marks both points as dragged and collects the snap targets.
 * Release, cancel and deactivate take the marks off a running drag and close the step.
 */
#include "editcore/interaction/Interaction_DragLine.h"

#include <cmath>

#include "base/core/CrashLog.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/geometry/LineMath.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/TapDistance.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"

// element must not be null and has to outlive the interaction's use, since its points are read at
// each press without a check.
Interaction_DragLine::Interaction_DragLine(GElement* element, int32_t first_index, int32_t second_index)
    : radius(InteractionConstants::get().touch_radius),
      element_(element),
      first_index_(first_index),
      second_index_(second_index) {}

Interaction_DragLine::~Interaction_DragLine() {
  // The step is still open only if none of touchUp, touchCancel and deactivate ended the drag; it
  // is logged and closed here so that it does not stay open.
  if (line_step_.is_active()) {
    crash_log_message("warn Interaction_DragLine", "UndoOp still active at destruction");
    line_step_.close();
  }
}

uint32_t Interaction_DragLine::get_category() const { return InteractionCategory::kModify; }
double Interaction_DragLine::get_priority_class() const { return 900.0; }
double Interaction_DragLine::get_priority_distance() const { return hit_value_; }
std::string Interaction_DragLine::get_debug_name() const { return "dragline"; }

void Interaction_DragLine::touchDown(const Touch& touch) {
  if (state_ == InteractionState::Active) return;
  const GPoint p = touch.image_position;
  if (!point_finite(p)) return;
  const GPoint p1 = element_->get_point(first_index_), p2 = element_->get_point(second_index_);
  // A fixed segment replaces the line only for the reach test; the offsets below still come from
  // the element's own points.
  const GPoint a = fixed_segment ? fixed_a : p1, b = fixed_segment ? fixed_b : p2;
  const double h = image_length_to_display_mm(distance_point_to_segment(p, a, b), touch.graphics) /
                   (radius * InteractionConstants::get().handle_reach_factor);
  const bool take = state_ == InteractionState::Inactive ? h <= 1.0 : h < hit_value_;
  if (!take) return;
  press_position_ = last_pointer_position_ = p;
  // Pressing at (50, 10) on a line from (40, 10) to (80, 10) stores (-10, 0) and (30, 0), so the
  // line does not jump to the finger when the drag starts.
  first_offset_ = GPoint(p1.x - p.x, p1.y - p.y);
  second_offset_ = GPoint(p2.x - p.x, p2.y - p.y);
  state_ = InteractionState::Attention;
  hit_value_ = h;
  touch_id_ = touch.id;
  track_.clear();
  track_.add_sample(touch.time, p.x, p.y);
}

void Interaction_DragLine::touchMove(const Touch& touch) {
  if (touch.id != touch_id_ || state_ == InteractionState::Inactive) return;
  const GPoint p = touch.image_position;
  if (!point_finite(p)) return;
  const InteractionConstants& k = InteractionConstants::get();
  if (state_ == InteractionState::Attention || state_ == InteractionState::Ready) {
    if (image_length_to_display_mm(point_distance(press_position_, p), touch.graphics) > k.click_move_tolerance_mm)
      state_ = InteractionState::Ready;
    return;
  }
  if (state_ != InteractionState::Active) return;
  // The sample is added before the speed is taken, so the current move counts towards it.
  track_.add_sample(touch.time, p.x, p.y);
  const double speed = image_length_to_display_mm(track_.movement_within(k.speed_window), touch.graphics);
  const GPoint t = snap(touch.graphics, p, speed);
  // The offsets are chosen after snap has run, because that call may set or clear snapped_ and
  // replace the snap offsets.
  const GPoint first = t + GVector(snapped_ ? first_snap_offset_.x : first_offset_.x,
                                   snapped_ ? first_snap_offset_.y : first_offset_.y);
  const GPoint second = t + GVector(snapped_ ? second_snap_offset_.x : second_offset_.x,
                                    snapped_ ? second_snap_offset_.y : second_offset_.y);
  // Both ends must be finite before either is moved; otherwise one point could move without the
  // other and change the line's shape.
  if (point_finite(first) && point_finite(second)) {
    // A hook takes over the move completely: the element's points are not set here, and the hook
    // receives the press, the target and both proposed ends.
    if (move_hook) {
      move_hook(press_position_, t, first, second);
    } else {
      element_->set_point(first_index_, first);
      element_->set_point(second_index_, second);
    }
  }
  last_pointer_position_ = p;
}

GPoint Interaction_DragLine::snap(EditCoreGraphics* graphics, const GPoint& t, double speed) {
  if (!graphics) return t;
  const GVector fo(first_offset_.x, first_offset_.y), so(second_offset_.x, second_offset_.y);
  // An existing snap is tested first, with the line at its snapped offsets and the radius from the
  // preferences. Only when that fails is a new snap sought, with the original offsets and a radius
  // that depends on the pointer speed.
  if (snapped_) {
    const GVector fs(first_snap_offset_.x, first_snap_offset_.y), ss(second_snap_offset_.x, second_snap_offset_.y);
    const SnapResult held = snap_list_.snap_segment(*graphics, t + fs, t + ss,
                                                    EditCorePreferences::snapping_prefs().drag_snap_radius_mm);
    // touchMove adds the first snap offset again, so subtracting it here puts the first point
    // exactly on the held snap point.
    if (held.snapped) return held.point - fs;
    snapped_ = false;
  }
  const SnapResult r = snap_list_.snap_segment(*graphics, t + fo, t + so, snap_radius_for_touch(speed));
  if (r.snapped) {
    snapped_ = true;
    // With the pointer at (100, 50), offsets (-10, 0) and (30, 0) and a snap of the first point to
    // (92, 50), the snap offsets become (-8, 0) and (32, 0). The ends land on (92, 50) and (132,
    // 50), still 40 apart.
    const GVector first = r.point - t;
    first_snap_offset_ = GPoint(first.x, first.y);
    const GVector second = first + (so - fo);
    second_snap_offset_ = GPoint(second.x, second.y);
  }
  return t;
}

bool Interaction_DragLine::can_activate() const {
  if (!editcore_ || editcore_->get_active_element().get() != element_) return false;
  // A point whose drag flag is already set belongs to a running drag, so refusing here keeps two
  // drags from moving the same point.
  return !element_->get_point_drag_state(first_index_) && !element_->get_point_drag_state(second_index_);
}

TouchIdSet Interaction_DragLine::activate() {
  if (editcore_) line_step_ = editcore_->get_undo_history().begin_step(true, "drag-line", element_);
  element_->set_point_drag_state(first_index_, true);
  element_->set_point_drag_state(second_index_, true);
  // The targets are collected anew for each drag, and clearing snapped_ keeps snap offsets left by
  // an earlier drag from being used.
  snap_list_.clear();
  element_->prepare_line_drag_snapping(snap_list_);
  snapped_ = false;
  state_ = InteractionState::Active;
  return make_touch_id_set(touch_id_);
}

void Interaction_DragLine::finish(bool released) {
  element_->set_point_drag_state(first_index_, false);
  element_->set_point_drag_state(second_index_, false);
  // last_pointer_position_ advances only during active moves, so a line that was activated but not
  // moved, or that ended exactly at the press, is recorded as unchanged.
  line_step_.set_changed(released && last_pointer_position_ != press_position_);
  line_step_.close();
}

void Interaction_DragLine::touchUp(const Touch& touch) {
  if (touch.id != touch_id_) return;
  if (state_ == InteractionState::Active) {
    // The step is closed before the interaction unregisters, so a deactivate call after this point
    // would find no open step and leave the drag flags alone.
    finish(true);
    if (editcore_) {
      editcore_->needsRedraw(1);
      editcore_->unregister_interaction(this, true);
    }
  }
  state_ = InteractionState::Inactive;
}

void Interaction_DragLine::touchCancel(const Touch& touch) {
  if (touch.id != touch_id_ || state_ == InteractionState::Inactive) return;
  if (state_ == InteractionState::Active) {
    if (editcore_) editcore_->unregister_interaction(this, true);
    // The points stay where the drag left them; the step records it.
    element_->set_point_drag_state(first_index_, false);
    element_->set_point_drag_state(second_index_, false);
    line_step_.set_changed(last_pointer_position_ != press_position_);
    line_step_.close();
  }
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->needsRedraw(1);
}

void Interaction_DragLine::deactivate() {
  // An open step marks a running drag. Without one the flags are left as they are, since they may
  // have been set by another drag of the same points.
  if (line_step_.is_active()) {
    element_->set_point_drag_state(first_index_, false);
    element_->set_point_drag_state(second_index_, false);
  }
  line_step_.close();
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->unregister_interaction(this, true);
}
