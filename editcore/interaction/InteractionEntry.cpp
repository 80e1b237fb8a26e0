/*
 * Resolves an entry to a raw pointer, storing a successful lock for later calls.
 */
#include "editcore/interaction/InteractionEntry.h"

Interaction* InteractionEntry::get_interaction() {
  if (plain_) return plain_;
  if (!shared_) shared_ = weak_.lock();
  return shared_.get();
}
