/*
 * Cuts a closed contour at the side nearest to the press. touchDown remembers that side and
 * becomes Ready at once, with no wait for the release; activate leaves the current edit mode,
 * opens the contour there and unregisters the interaction.
 */
#include "editcore/elements/polyline/Interaction_RoundedPolyline_OpenContour.h"

#include "editcore/editor/EditCore.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"

Interaction_RoundedPolyline_OpenContour::Interaction_RoundedPolyline_OpenContour(GRoundedPolyline* element)
    : element_(element) {}

void Interaction_RoundedPolyline_OpenContour::touchDown(const Touch& touch) {
  const auto [id, distance] = element_->nearest_side(touch.image_position.x, touch.image_position.y);
  const double d = GRoundedPolyline::tap_distance(distance, touch.graphics);
  distance_ = d;
  // An open contour is refused even when the press lies on a side, as there is nothing left to
  // open.
  if (state_ == InteractionState::Inactive && d < 1 && element_->is_closed()) {
    state_ = InteractionState::Ready;
    corner_id_ = id;
    touch_id_ = touch.id;
    taken_ = true;
  } else {
    taken_ = false;
  }
}

void Interaction_RoundedPolyline_OpenContour::touchCancel(const Touch&) { state_ = InteractionState::Inactive; }

TouchIdSet Interaction_RoundedPolyline_OpenContour::activate() {
  state_ = InteractionState::Inactive;
  // The mode is reset and announced before the contour is cut.
  element_->set_edit_mode(0);
  element_->notify_changed();
  element_->open_contour(corner_id_);
  if (editcore_) editcore_->unregister_interaction(this, true);
  return {};
}

void Interaction_RoundedPolyline_OpenContour::deactivate() {
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->unregister_interaction(this, true);
}
