/*
 * Drags out a rectangle from a fixed first corner. touchDown begins it with no extent and adds it,
 * touchMove rebuilds it between start_ and current_, and touchUp keeps or withdraws it by its size
 * on screen. The magnifier is opened on activation, follows the touch and is closed on release or
 * destruction. The element's own undo steps are suppressed while its shape is changed.
 */
#include "editcore/elements/polyline/Interaction_NewRoundedPolyline_Rectangle.h"

#include <cmath>

#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/TapDistance.h"

Interaction_NewRoundedPolyline_Rectangle::~Interaction_NewRoundedPolyline_Rectangle() { close_magnifier(); }

void Interaction_NewRoundedPolyline_Rectangle::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_ || !point_finite(touch.image_position)) return;
  EditCore& core = *editcore_;
  creation_.begin(core, "new-rounded-polyline", GRoundedPolyline::SubClass_Normal, default_reference_);
  touch_id_ = touch.id;
  {
    // The element's own steps stay quiet: the gesture is one step, or none.
    UndoOp quiet = core.get_undo_history().suppress();
    // Both corners coincide at first. The returned corner is the one the magnifier is opened for
    // and centred on; later calls in touchMove do not update it.
    dragged_corner_ = creation_.element()->make_rectangle(touch.image_position, touch.image_position);
  }
  start_ = current_ = touch.image_position;
  view_position_ = touch.view_position;
  state_ = InteractionState::Ready;
  creation_.add(core);
}

TouchIdSet Interaction_NewRoundedPolyline_Rectangle::activate() {
  state_ = InteractionState::Active;
  // Opened here and not in touchDown, so a press that never becomes active shows no magnifier. It
  // starts at the view position kept from the press.
  if (EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr)
    magnifier_id_ = ui->open_magnifier_for_interaction(this, static_cast<int32_t>(dragged_corner_), view_position_);
  return make_touch_id_set(touch_id_);
}

void Interaction_NewRoundedPolyline_Rectangle::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || !draws_with(touch) || !editcore_) return;
  if (!point_finite(touch.image_position)) return;
  UndoOp quiet = editcore_->get_undo_history().suppress();
  creation_.element()->notify_changed();
  current_ = touch.image_position;
  creation_.element()->make_rectangle(start_, current_);
  if (EditCoreUIControl* ui = editcore_->get_ui_control())
    ui->move_magnifier(magnifier_id_, touch.image_position, touch.view_position);
}

void Interaction_NewRoundedPolyline_Rectangle::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || !draws_with(touch) || !editcore_) return;
  EditCore& core = *editcore_;
  // The size is judged in millimetres on the display, so the same drag in image units can pass or
  // fail depending on the zoom. current_ comes from the last move, not from this touch.
  const double diagonal = image_length_to_display_mm(point_distance(start_, current_), touch.graphics);
  // Stays 0 when the rectangle is withdrawn; the core is told in both cases.
  int32_t id = 0;
  if (diagonal > InteractionConstants::get().min_new_shape_size_mm)
    id = creation_.keep(core);
  else
    creation_.withdraw(&core);
  close_magnifier();
  state_ = InteractionState::Inactive;
  core.new_element_finished(id);
}

void Interaction_NewRoundedPolyline_Rectangle::settle_drawing() { creation_.withdraw(editcore_); }

void Interaction_NewRoundedPolyline_Rectangle::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  // Without extent the corners coincide and would show up as degenerate markers.
  if (!graphics || !creation_.element() || current_ == start_) return;
  creation_.element()->draw(*graphics, frame_flags | 1);
}

GPoint Interaction_NewRoundedPolyline_Rectangle::get_magnifier_center(int32_t) const {
  const auto& element = creation_.element();
  return element ? element->get_display_point(static_cast<int>(dragged_corner_)) : GPoint(0, 0);
}
