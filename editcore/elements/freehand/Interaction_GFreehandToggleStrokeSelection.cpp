/*
 * Turns a click on a stroke's area into a selection toggle at the owning element, naming the
 * stroke by its index.
 */
#include "editcore/elements/freehand/Interaction_GFreehandToggleStrokeSelection.h"

#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/interaction/InteractionCategory.h"

Interaction_GFreehandToggleStrokeSelection::Interaction_GFreehandToggleStrokeSelection() {
  closed = false;
  pairs_given = true;
}

void Interaction_GFreehandToggleStrokeSelection::set_stroke(GFreehand* owner, int index) {
  owner_ = owner;
  element = owner;
  // Only the index is kept, so the interaction must be bound again when the stroke's place in the
  // element changes.
  stroke_index_ = index;
}

uint32_t Interaction_GFreehandToggleStrokeSelection::get_category() const { return InteractionCategory::kActivate; }

std::string Interaction_GFreehandToggleStrokeSelection::get_debug_name() const {
  return "GFreehandToggleStrokeSelection";
}

void Interaction_GFreehandToggleStrokeSelection::on_click() {
  if (owner_) owner_->toggle_stroke_selection(stroke_index_);
}
