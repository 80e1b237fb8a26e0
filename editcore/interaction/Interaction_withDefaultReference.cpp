/*
 * Stores the reference id as given, replacing the earlier one, for derived classes to read.
 */
#include "editcore/interaction/Interaction_withDefaultReference.h"

Interaction_withDefaultReference::~Interaction_withDefaultReference() = default;

void Interaction_withDefaultReference::set_default_reference(int32_t reference_id) {
  default_reference_ = reference_id;
}
