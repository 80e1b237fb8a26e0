#include "editcore/interaction/Interaction_DragPoint.h"

#include <cmath>

#include "base/core/CrashLog.h"
#include "base/core/CrashLogContext.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/GElement.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/TapDistance.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"

namespace {

constexpr int32_t kGeometryMode = 2;
constexpr int32_t kMagnifierMode = 1;
constexpr int32_t kMagnifierCloseDelayMs = 500;


}  // namespace

Interaction_DragPoint::Interaction_DragPoint(GElement* element, int32_t point_index)
    : handle_size(InteractionConstants::get().touch_radius), element_(element), point_index_(point_index) {}

Interaction_DragPoint::~Interaction_DragPoint() {
  if (point_step_.is_active()) {
    crash_log_message("warn Interaction_DragPoint", "UndoOp still active at destruction");
    point_step_.close();
  }
}

std::string Interaction_DragPoint::get_debug_name() const { return "DragPoint"; }

double Interaction_DragPoint::hit_test(const GPoint& p, const EditCoreGraphics* graphics) {
  const GPoint point = element_->get_point_ext(point_index_, kGeometryMode);
  const double reach = handle_size * InteractionConstants::get().handle_reach_factor;
  return image_length_to_display_mm(point_distance(point, p), graphics) / reach;
}

void Interaction_DragPoint::on_press(const Touch& touch) {
  grab_offset_ = element_->get_point_ext(point_index_, kGeometryMode) - touch.image_position;
  if (!std::isfinite(grab_offset_.x) || !std::isfinite(grab_offset_.y)) grab_offset_ = GVector();
}

bool Interaction_DragPoint::can_activate() const { return !element_->get_point_drag_state(point_index_); }

void Interaction_DragPoint::collect_snap_targets() {
  // Elements that offer nothing leave no targets of an earlier drag behind.
  snap_list_.clear();
  element_->add_snap_elements(snap_list_, point_index_);
  snapped_ = false;
}

TouchIdSet Interaction_DragPoint::activate() {
  collect_snap_targets();
  return Interaction_Drag::activate();
}

TouchIdSet Interaction_DragPoint::activate_in_step(UndoOp step) {
  collect_snap_targets();
  return Interaction_Drag::activate_in_step(std::move(step));
}

void Interaction_DragPoint::startDrag(const GPoint& view_position) {
  if (editcore_) point_step_ = editcore_->get_undo_history().begin_step(true, "drag-point", this);
  element_->set_point_drag_state(point_index_, true);
  magnifier_id_ = -1;
  EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr;
  if (!magnifier || !ui) return;
  std::shared_ptr<GElement> shared = element_->weak_from_this().lock();
  if (!shared) return;  // an element no longer shared is dragged without a magnifier
  magnifier_id_ = ui->open_magnifier_for_element(shared, point_index_, view_position);
  if (magnifier_id_ >= 0)
    ui->move_magnifier(magnifier_id_, element_->get_point_ext(point_index_, kMagnifierMode), view_position);
  else
    magnifier_id_ = -1;
}

void Interaction_DragPoint::onDragMove(EditCoreGraphics* /*graphics*/, const GPoint& target,
                                       const GPoint& view_position) {
  GPoint q = target + (snapped_ ? snap_offset_ : grab_offset_);
  if (position_hook) q = position_hook(q);
  if (point_hook) q = point_hook(point_index_, q);
  if (!point_finite(q)) return;  // a dragged point never becomes NaN
  if (set_point_hook) {
    set_point_hook(point_index_, q);
  } else {
    CrashLogContext context("Interaction_DragPoint::onDragMove");
    element_->set_point_ext(point_index_, kGeometryMode, q);
  }
  if (magnifier_id_ >= 0 && editcore_ && editcore_->get_ui_control())
    editcore_->get_ui_control()->move_magnifier(magnifier_id_, element_->get_point_ext(point_index_, kMagnifierMode),
                                                view_position);
}

GPoint Interaction_DragPoint::snap(const GPoint& position, double speed, EditCoreGraphics* graphics) {
  if (!graphics) return position;
  if (snapped_) {
    const SnapResult held = snap_list_.snap(*graphics, position + snap_offset_,
                                            EditCorePreferences::snapping_prefs().drag_snap_radius_mm);
    if (held.snapped) return held.point - snap_offset_;
    snapped_ = false;
  }
  const SnapResult r = snap_list_.snap(*graphics, position + grab_offset_, snap_radius_for_touch(speed));
  if (r.snapped) {
    snapped_ = true;
    snap_offset_ = r.point - position;
  }
  return position;
}

void Interaction_DragPoint::close_magnifier() {
  if (magnifier_id_ < 0) return;
  if (editcore_ && editcore_->get_ui_control())
    editcore_->get_ui_control()->close_magnifier(magnifier_id_, kMagnifierCloseDelayMs);
  magnifier_id_ = -1;
}

bool Interaction_DragPoint::endDrag(bool /*released*/, const GPoint& start, const GPoint& end) {
  element_->set_point_drag_state(point_index_, false);
  close_magnifier();
  // A NaN coordinate compares unequal, so it counts as a change.
  const bool changed = !(end.x == start.x) || !(end.y == start.y);
  point_step_.set_changed(changed);
  point_step_.close();
  return changed;
}

void Interaction_DragPoint::deactivate() {
  close_magnifier();
  point_step_.close();
  if (element_->get_point_drag_state(point_index_)) element_->set_point_drag_state(point_index_, false);
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->unregister_interaction(this, true);
}

bool Interaction_DragPoint::is_pressed() const { return handles_shown && !element_->is_locked(1); }

void Interaction_DragPoint::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (!graphics) return;
  if (state_ == InteractionState::Active) snap_list_.draw(*graphics);
  if (element_->is_locked(1)) return;
  const bool magnifier_view = (frame_flags & 2) != 0;
  if (magnifier_view) {
    if (magnifier_id_ >= 0 && static_cast<int32_t>(frame_flags >> 32) == magnifier_id_)
      element_->draw_drag_marker(*graphics, element_->get_display_point_ext(point_index_, kMagnifierMode));
    return;
  }
  if (!element_->is_active()) return;
  if (state_ != InteractionState::Active && !can_activate()) return;
  if (!handles_shown) return;
  if (draw_hook) {
    draw_hook(graphics, point_index_);
    return;
  }
  const GPoint r = element_->get_display_point_ext(point_index_, kGeometryMode);
  if (std::isnan(r.x) || std::isnan(r.y)) return;
  if (handle_hook)
    handle_hook(graphics, r);
  else
    draw_handle(graphics, r, element_->is_active());
}

void Interaction_DragPoint::draw_handle(EditCoreGraphics* graphics, const GPoint& position, bool element_active) {
  graphics->drawGrabHandle(element_active ? 1 : 0, position.x, position.y, handle_size);
}
