/*
 * Removes a corner on a tap, in two stages: touchDown picks the nearest corner and raises the
 * state only to Attention, and touchUp makes it Ready if the finger is still within reach.
 * activate then removes the corner remembered at the press and unregisters the interaction. Both
 * stages measure through nearest, which gives the distance as a fraction of the reach.
 */
#include "editcore/elements/polyline/Interaction_RoundedPolyline_DeletePoint.h"

#include <limits>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/input/InteractionConstants.h"

Interaction_RoundedPolyline_DeletePoint::Interaction_RoundedPolyline_DeletePoint(GRoundedPolyline* element)
    : element_(element) {}

std::pair<uint32_t, double> Interaction_RoundedPolyline_DeletePoint::nearest(const Touch& touch) const {
  const auto [id, distance] = element_->nearest_corner(touch.image_position.x, touch.image_position.y);
  // With no corners, infinity fails both the < 1 test of the press and the <= 1 test of the
  // release.
  if (element_->corner_count() == 0) return {id, std::numeric_limits<double>::infinity()};
  return {id, GRoundedPolyline::tap_distance(distance, touch.graphics)};
}

void Interaction_RoundedPolyline_DeletePoint::touchDown(const Touch& touch) {
  const auto [id, d] = nearest(touch);
  distance_ = d;
  if (state_ == InteractionState::Inactive && d < 1) {
    state_ = InteractionState::Attention;
    corner_id_ = id;
    touch_id_ = touch.id;
    taken_ = true;
  } else {
    taken_ = false;
  }
}

void Interaction_RoundedPolyline_DeletePoint::touchUp(const Touch& touch) {
  if (touch.id != touch_id_ || !taken_) return;
  const double d = nearest(touch).second;
  // Released at 0.9 the tap becomes Ready; at 1.3 it falls back to Inactive and the corner stays.
  // A cancel has already set Inactive, so a later release cannot revive the tap.
  state_ = state_ == InteractionState::Attention && d <= 1 ? InteractionState::Ready : InteractionState::Inactive;
}

void Interaction_RoundedPolyline_DeletePoint::touchCancel(const Touch&) { state_ = InteractionState::Inactive; }

TouchIdSet Interaction_RoundedPolyline_DeletePoint::activate() {
  state_ = InteractionState::Inactive;
  element_->remove_corner(corner_id_);
  if (editcore_) editcore_->unregister_interaction(this, true);
  return make_touch_id_set(touch_id_);
}

void Interaction_RoundedPolyline_DeletePoint::deactivate() {
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->unregister_interaction(this, true);
}

void Interaction_RoundedPolyline_DeletePoint::draw(EditCoreGraphics* graphics, uint64_t) {
  if (!graphics) return;
  const int n = static_cast<int>(element_->corner_count());
  for (int i = 0; i < n; ++i) {
    const GPoint p = element_->corner_handle_point(i);
    graphics->drawGrabHandle(1, p.x, p.y, InteractionConstants::get().touch_radius);
  }
}
