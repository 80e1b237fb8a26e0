#pragma once
// Where an interaction stands in its gesture; the EditCore arbitrates on it.

#include <cstdint>

enum class InteractionState : uint8_t {
  Inactive = 0,   // not concerned by any touch
  Attention = 1,  // following a touch within reach; the gesture is not decided yet
  Ready = 2,      // gesture recognised; asks to be activated
  Active = 3,     // running its gesture after winning
};

// "inactive", "attention", "ready", "active"; "invalid" for any other value.
const char* interaction_state_name(InteractionState state);
