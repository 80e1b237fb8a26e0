/*
 * Maps a state to a string literal, which the caller must not free; a number outside the
 * enumerators leaves the switch and gives "invalid".
 */
#include "editcore/interaction/InteractionState.h"

const char* interaction_state_name(InteractionState state) {
  switch (state) {
    case InteractionState::Inactive:
      return "inactive";
    case InteractionState::Attention:
      return "attention";
    case InteractionState::Ready:
      return "ready";
    case InteractionState::Active:
      return "active";
  }
  return "invalid";
}
