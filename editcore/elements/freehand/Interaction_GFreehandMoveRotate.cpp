/*
 * Hands each transform of the gesture to the bound element, which applies it to its selected
 * strokes.
 */
#include "editcore/elements/freehand/Interaction_GFreehandMoveRotate.h"

#include "editcore/elements/freehand/GFreehand.h"

void Interaction_GFreehandMoveRotate::set_freehand(GFreehand* owner) {
  owner_ = owner;
  set_element(owner);
}

void Interaction_GFreehandMoveRotate::transform_element(const AffineTransform& m) {
  if (owner_) owner_->move_selected_strokes(m);
}
