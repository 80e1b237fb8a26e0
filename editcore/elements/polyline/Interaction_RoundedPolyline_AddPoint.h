#pragma once
// Adds a corner to a rounded polyline where the user taps beside a side.

#include <cstdint>

#include "editcore/interaction/Interaction.h"

class GRoundedPolyline;

class Interaction_RoundedPolyline_AddPoint : public Interaction {
 public:
  // Bound to the element (not owned).
  explicit Interaction_RoundedPolyline_AddPoint(GRoundedPolyline* element);

  // 8: modifies an element.
  uint32_t get_category() const override { return 8; }
  // Takes no touch until its gesture is built.
  TouchIdSet activate() override;
  GRoundedPolyline* get_element() const { return element_; }

 private:
  GRoundedPolyline* element_;
};
