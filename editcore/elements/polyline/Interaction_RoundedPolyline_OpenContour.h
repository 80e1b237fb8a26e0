#pragma once
// Opens a closed rounded polyline at the tapped side.

#include <cstdint>

#include "editcore/interaction/Interaction.h"

class GRoundedPolyline;

class Interaction_RoundedPolyline_OpenContour : public Interaction {
 public:
  // Bound to the element (not owned).
  explicit Interaction_RoundedPolyline_OpenContour(GRoundedPolyline* element);

  // 8: modifies an element.
  uint32_t get_category() const override { return 8; }
  // Takes no touch until its gesture is built.
  TouchIdSet activate() override;
  GRoundedPolyline* get_element() const { return element_; }

 private:
  GRoundedPolyline* element_;
};
