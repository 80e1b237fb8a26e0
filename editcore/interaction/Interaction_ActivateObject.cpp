/*
 * Reports a tap on a distance-measuring object to the EditCore as a click on the element behind
 * it.
 */
#include "editcore/interaction/Interaction_ActivateObject.h"

#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/element/GElement_WithDistance.h"
#include "editcore/interaction/InteractionCategory.h"

uint32_t Interaction_ActivateObject::get_category() const { return InteractionCategory::kActivate; }

void Interaction_ActivateObject::on_click() {
  // Casts across from the distance interface to the element; a null pointer or an object that is
  // no GElement gives null, and the tap does nothing.
  const auto* element = dynamic_cast<const GElement*>(distance_object_);
  if (editcore_ && element) editcore_->on_element_clicked(element->get_id());
}
