/*
 * Turns a press on a side of the polyline into a new corner and passes the same touch on to that
 * corner's drag. touchDown only remembers the touch and the side; activate inserts the corner,
 * replays the press on the drag and gives it the open undo step. After that this interaction
 * unregisters itself, and the drag handles the rest of the gesture.
 */
#include "editcore/elements/polyline/Interaction_RoundedPolyline_AddPoint.h"

#include "editcore/editor/EditCore.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/interaction/Interaction_DragPoint.h"

Interaction_RoundedPolyline_AddPoint::Interaction_RoundedPolyline_AddPoint(GRoundedPolyline* element)
    : element_(element) {}

Interaction_RoundedPolyline_AddPoint::~Interaction_RoundedPolyline_AddPoint() { undo_op_.close(); }

void Interaction_RoundedPolyline_AddPoint::touchDown(const Touch& touch) {
  const auto [id, distance] = element_->nearest_side(touch.image_position.x, touch.image_position.y);
  const double d = GRoundedPolyline::tap_distance(distance, touch.graphics);
  distance_ = d;
  // d is a fraction of the reach, so a press at 0.4 is taken and one at exactly 1 is not.
  if (state_ == InteractionState::Inactive && d < 1) {
    state_ = InteractionState::Ready;
    down_touch_ = touch;
    corner_id_ = id;
    touch_id_ = touch.id;
    released_ = false;
    taken_ = true;
  } else {
    taken_ = false;
  }
}

void Interaction_RoundedPolyline_AddPoint::touchUp(const Touch& touch) {
  // Only the release is noted; the state stays Ready, and activate reads the flag to decide
  // whether to insert.
  if (touch.id == touch_id_) released_ = true;
}

void Interaction_RoundedPolyline_AddPoint::touchCancel(const Touch&) { state_ = InteractionState::Inactive; }

TouchIdSet Interaction_RoundedPolyline_AddPoint::activate() {
  state_ = InteractionState::Inactive;
  if (!editcore_) return {};
  EditCore& core = *editcore_;
  // A tap that ended before the arbitration inserts nothing.
  if (released_) {
    core.unregister_interaction(this, true);
    return {};
  }
  undo_op_ = core.get_undo_history().begin_step(false, "rounded-polyline:add-corner", nullptr);
  uint32_t id = 0;
  const std::shared_ptr<Interaction_DragPoint> drag = element_->add_corner(corner_id_, down_touch_.image_position, id);
  if (!drag) {
    // No corner was inserted, so the step is closed as unchanged.
    undo_op_.set_changed(false);
    undo_op_.close();
    core.unregister_interaction(this, true);
    return {};
  }
  {
    // The insertion is a change of its own: a drag that does not move keeps it.
    UndoOp inserted = core.get_undo_history().begin_step(false, "rounded-polyline:add-corner", nullptr);
    inserted.set_changed(true);
  }
  drag->setEditCore(&core);
  Touch touch = down_touch_;
  // The press is replayed at the point the element reports for the new corner, which may differ
  // from where the finger met the side.
  touch.image_position = element_->get_point(static_cast<int>(id));
  drag->touchDown(touch);
  const TouchIdSet ids = drag->activate_in_step(std::move(undo_op_));
  undo_op_.close();
  core.register_interaction(drag.get());
  core.unregister_interaction(this, true);
  return ids;
}

void Interaction_RoundedPolyline_AddPoint::deactivate() {
  state_ = InteractionState::Inactive;
  undo_op_.close();
  if (editcore_) editcore_->unregister_interaction(this, true);
}
