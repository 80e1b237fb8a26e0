#include "editcore/elements/polyline/Interaction_NewRoundedPolyline_Rectangle.h"

#include <cmath>

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/TapDistance.h"

Interaction_NewRoundedPolyline_Rectangle::~Interaction_NewRoundedPolyline_Rectangle() {
  close_magnifier();
  undo_op_.close();
}

void Interaction_NewRoundedPolyline_Rectangle::close_magnifier() {
  EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr;
  if (ui && magnifier_id_ != -1) ui->close_magnifier(magnifier_id_, 0);
  magnifier_id_ = -1;
}

void Interaction_NewRoundedPolyline_Rectangle::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_ || !point_finite(touch.image_position)) return;
  EditCore& core = *editcore_;
  undo_op_ = core.get_undo_history().begin_step(false, "new-rounded-polyline", nullptr);
  // The element's own steps stay quiet: the gesture is one step, or none.
  UndoOp quiet = core.get_undo_history().suppress();
  element_ = std::make_shared<GRoundedPolyline>();
  element_->set_subclass(GRoundedPolyline::SubClass_Normal);
  element_->setEditCore(&core);
  core.get_image_settings().apply_to_element(element_);
  if (default_reference_ > 0) element_->set_reference_id(default_reference_);
  dragged_corner_ = element_->make_rectangle(touch.image_position, touch.image_position);
  start_ = current_ = touch.image_position;
  view_position_ = touch.view_position;
  state_ = InteractionState::Ready;
  touch_id_ = touch.id;
  core.add_element(element_);
}

TouchIdSet Interaction_NewRoundedPolyline_Rectangle::activate() {
  state_ = InteractionState::Active;
  if (EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr)
    magnifier_id_ = ui->open_magnifier_for_interaction(this, static_cast<int32_t>(dragged_corner_), view_position_);
  return make_touch_id_set(touch_id_);
}

void Interaction_NewRoundedPolyline_Rectangle::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !element_ || !editcore_) return;
  if (!point_finite(touch.image_position)) return;
  UndoOp quiet = editcore_->get_undo_history().suppress();
  element_->notify_changed();
  current_ = touch.image_position;
  element_->make_rectangle(start_, current_);
  if (EditCoreUIControl* ui = editcore_->get_ui_control())
    ui->move_magnifier(magnifier_id_, touch.image_position, touch.view_position);
}

void Interaction_NewRoundedPolyline_Rectangle::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  EditCore& core = *editcore_;
  const double diagonal = image_length_to_display_mm(point_distance(start_, current_), touch.graphics);
  const bool accepted = element_ && diagonal > InteractionConstants::get().min_new_shape_size_mm;
  int32_t id = 0;
  if (accepted) {
    id = core.get_unused_element_id();
    element_->set_id(id);
  } else if (element_) {
    UndoOp quiet = core.get_undo_history().suppress();
    core.remove_element(element_);
  }
  undo_op_.set_changed(accepted);
  undo_op_.close();
  element_.reset();
  close_magnifier();
  state_ = InteractionState::Inactive;
  core.new_element_finished(id);
}

void Interaction_NewRoundedPolyline_Rectangle::touchCancel(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_) return;
  deactivate();
}

void Interaction_NewRoundedPolyline_Rectangle::deactivate() {
  state_ = InteractionState::Inactive;
  if (!editcore_) {
    element_.reset();
    undo_op_.set_changed(false);
    undo_op_.close();
    return;
  }
  EditCore& core = *editcore_;
  core.needsRedraw(1);
  close_magnifier();
  if (EditCoreUIControl* ui = core.get_ui_control()) ui->new_element_finished(false, 0);
  if (element_) {
    UndoOp quiet = core.get_undo_history().suppress();
    core.remove_element(element_);
    element_.reset();
  }
  undo_op_.set_changed(false);
  undo_op_.close();
  core.unregister_interaction(this, true);
}

void Interaction_NewRoundedPolyline_Rectangle::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (!graphics || !element_ || current_ == start_) return;
  element_->draw(*graphics, frame_flags | 1);
}

GPoint Interaction_NewRoundedPolyline_Rectangle::get_magnifier_center(int32_t) const {
  return element_ ? element_->get_display_point(static_cast<int>(dragged_corner_)) : GPoint(0, 0);
}
