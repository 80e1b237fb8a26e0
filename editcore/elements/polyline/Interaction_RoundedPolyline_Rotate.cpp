/*
 * Adapts the general point drag to the rotate handle, with no magnifier, a handle drawn at the
 * element's current angle, and a fresh bounding box at the end.
 */
#include "editcore/elements/polyline/Interaction_RoundedPolyline_Rotate.h"

#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/graphics/EditCoreGraphics.h"

Interaction_RoundedPolyline_Rotate::Interaction_RoundedPolyline_Rotate(GRoundedPolyline* element,
                                                                       int32_t rotate_point_id)
    : Interaction_DragPoint(element, rotate_point_id), element_(element) {
  magnifier = false;
  handle_hook = [this](EditCoreGraphics* graphics, const GPoint& p) {
    graphics->draw_default_rotate_handle(p.x, p.y, element_->get_rotation_angle());
  };
}

bool Interaction_RoundedPolyline_Rotate::endDrag(bool released, const GPoint& start, const GPoint& end) {
  // Done before the base class ends the drag, and whatever released says.
  element_->update_bounding_box();
  return Interaction_DragPoint::endDrag(released, start, end);
}
