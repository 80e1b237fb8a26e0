/*
 * Links a clickable segment to its flat reference; a click requests that reference's value entry
 * 0.
 */
#include "editcore/elements/flatref/Interaction_SelectFlatRef.h"

#include "editcore/elements/flatref/GFlatRef.h"

Interaction_SelectFlatRef::Interaction_SelectFlatRef(GFlatRef* reference) : reference_(reference) {
  element = reference;
}

void Interaction_SelectFlatRef::on_click() {
  if (reference_) reference_->request_value_entry(0);
}
