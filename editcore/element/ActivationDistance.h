#pragma once
// How near a touch is to an element, as the element answers it.

#include <cstdint>
#include <limits>

struct ActivationDistance {
  int32_t priority = 2;  // 2: a final answer; others ask for a precise second query
  double distance = std::numeric_limits<double>::max();  // image units; 0 or less: on or inside

  // Keeps the smaller of the stored distance and d.
  void take_min(double d) {
    if (d < distance) distance = d;
  }
};
