/*
 * Passes the stored arrow index to the clicked text box; an element that is not a GText leaves the
 * click without effect.
 */
#include "editcore/elements/textbox/Interaction_ToggleGTextArrowSelection.h"

#include "editcore/elements/textbox/GText.h"
#include "editcore/interaction/InteractionCategory.h"

uint32_t Interaction_ToggleGTextArrowSelection::get_category() const { return InteractionCategory::kActivate; }

void Interaction_ToggleGTextArrowSelection::on_click() {
  if (auto* text = dynamic_cast<GText*>(element)) text->set_selected_arrow(arrow_index);
}
