#include "editcore/elements/circle/CircleInteractions.h"

#include <cmath>

#include "base/core/CrashLog.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/TapDistance.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"

// ---------------------------------------------------------------- centre drag

Interaction_DragCircleCenter::Interaction_DragCircleCenter(GCircle* circle) : circle_(circle) {}

Interaction_DragCircleCenter::~Interaction_DragCircleCenter() {
  if (undo_op_.is_active()) {
    crash_log_message("warn Interaction_DragCircleCenter", "UndoOp still active at destruction");
    undo_op_.close();
  }
}

bool Interaction_DragCircleCenter::can_activate() const {
  for (int i = 0; i < 3; ++i)
    if (circle_->get_point_drag_state(i)) return false;
  return true;
}

void Interaction_DragCircleCenter::collect_snap_targets() {
  circle_->add_snap_elements(snaps_, -1);
  snapped_ = false;
}

TouchIdSet Interaction_DragCircleCenter::activate() {
  collect_snap_targets();
  return Interaction_Drag::activate();
}

TouchIdSet Interaction_DragCircleCenter::activate_in_step(UndoOp step) {
  collect_snap_targets();
  return Interaction_Drag::activate_in_step(std::move(step));
}

bool Interaction_DragCircleCenter::is_pressed() const { return show_handle && !circle_->is_locked(GElement::kLockGeometry); }

double Interaction_DragCircleCenter::hit_test(const GPoint& p, const EditCoreGraphics* graphics) {
  return image_length_to_display_mm(point_distance(circle_->get_center(), p), graphics) / (handle_size * 2.0);
}

void Interaction_DragCircleCenter::on_press(const Touch& touch) {
  grab_offset_ = circle_->get_center() - touch.image_position;
  if (!std::isfinite(grab_offset_.x) || !std::isfinite(grab_offset_.y)) grab_offset_ = GVector();
}

void Interaction_DragCircleCenter::startDrag(const GPoint& view_position) {
  undo_op_ = circle_->begin_undo_step("circle:drag-center", 1);
  for (int i = 0; i < 3; ++i) circle_->set_point_drag_state(i, true);
  const std::array<GPoint, 3> q = circle_->get_plane_points();
  const GPoint c = circle_->get_plane_center();
  for (size_t i = 0; i < 3; ++i) point_angles_[i] = std::atan2(q[i].y - c.y, q[i].x - c.x);
  magnifier_id_ = -1;
  EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr;
  if (!use_magnifier || !ui) return;
  std::shared_ptr<GElement> shared = circle_->weak_from_this().lock();
  if (!shared) return;
  magnifier_id_ = ui->open_magnifier_for_element(shared, 3, view_position);
  // -1: no magnifier could be opened; nothing is moved or closed then.
  if (magnifier_id_ >= 0)
    ui->move_magnifier(magnifier_id_, circle_->get_center(), view_position);
  else
    magnifier_id_ = -1;
}

GPoint Interaction_DragCircleCenter::snap(const GPoint& position, double speed, EditCoreGraphics* graphics) {
  if (!graphics) return position;
  if (snapped_) {
    const SnapResult held =
        snaps_.snap(*graphics, position + snap_offset_, EditCorePreferences::snapping_prefs().drag_snap_radius_mm);
    if (held.snapped) return held.point - snap_offset_;
    snapped_ = false;
  }
  const SnapResult r = snaps_.snap(*graphics, position + grab_offset_, snap_radius_for_touch(speed));
  if (r.snapped) {
    snapped_ = true;
    snap_offset_ = r.point - position;
  }
  return position;
}

void Interaction_DragCircleCenter::onDragMove(EditCoreGraphics*, const GPoint& target, const GPoint& view_position) {
  const GPoint center = target + (snapped_ ? snap_offset_ : grab_offset_);
  // A dragged centre never becomes NaN.
  if (!std::isfinite(center.x) || !std::isfinite(center.y)) return;
  circle_->move_center_keep_angles(center, point_angles_);
  if (magnifier_id_ >= 0 && editcore_ && editcore_->get_ui_control())
    editcore_->get_ui_control()->move_magnifier(magnifier_id_, target + grab_offset_, view_position);
}

void Interaction_DragCircleCenter::close_magnifier() {
  if (magnifier_id_ < 0) return;
  if (editcore_ && editcore_->get_ui_control()) editcore_->get_ui_control()->close_magnifier(magnifier_id_, 0);
  magnifier_id_ = -1;
}

bool Interaction_DragCircleCenter::endDrag(bool, const GPoint& start, const GPoint& end) {
  for (int i = 0; i < 3; ++i) circle_->set_point_drag_state(i, false);
  close_magnifier();
  // A NaN coordinate compares unequal, so it counts as moved.
  const bool moved = !(end.x == start.x) || !(end.y == start.y);
  undo_op_.set_changed(moved);
  undo_op_.close();
  return moved;
}

void Interaction_DragCircleCenter::deactivate() {
  close_magnifier();
  undo_op_.close();
  for (int i = 0; i < 3; ++i) circle_->set_point_drag_state(i, false);
  Interaction_Drag::deactivate();
}

void Interaction_DragCircleCenter::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (!graphics || circle_->is_locked(GElement::kLockGeometry)) return;
  if (frame_flags & 2) {
    if (magnifier_id_ >= 0 && static_cast<int32_t>(frame_flags >> 32) == magnifier_id_)
      circle_->draw_drag_marker(*graphics, circle_->get_display_point(3));
    return;
  }
  if (!circle_->is_active() || !show_handle) return;
  if (state_ != InteractionState::Active && !can_activate()) return;
  const GPoint c = circle_->get_display_point(3);
  if (std::isfinite(c.x) && std::isfinite(c.y)) graphics->drawGrabHandle(1, c.x, c.y, handle_size);
}

// ---------------------------------------------------------------- segment double tap

Interaction_DoubleClick_CircleSegment::Interaction_DoubleClick_CircleSegment(GCircle* circle, int segment,
                                                                             double click_distance)
    : circle_(circle), segment_(segment), click_distance_(click_distance) {}

uint32_t Interaction_DoubleClick_CircleSegment::get_category() const { return InteractionCategory::kModify; }

Interaction_DoubleClick_Base::Hit Interaction_DoubleClick_CircleSegment::hit_test(const GPoint& point,
                                                                                  const EditCoreGraphics* graphics) {
  const double d = image_length_to_display_mm(circle_->distance_to_segment(point, segment_), graphics);
  return Hit{d / InteractionConstants::get().circle_segment_reach_mm, nullptr};
}

void Interaction_DoubleClick_CircleSegment::on_double_click(const std::shared_ptr<DoubleClickPosition>&) {
  circle_->toggle_segment(segment_);
}
