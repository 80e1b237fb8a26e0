#pragma once
// A tap on one point of an element, as drawn.

#include <cstdint>

#include "editcore/interaction/Interaction_ClickOnSomething.h"

class GElement;

class Interaction_ClickOnPoint : public Interaction_ClickOnSomething {
 public:
  // Straight distance to the element's display point; far away without an element.
  double distance_to(const GPoint& point) override;

  // The element whose point is tapped (not owned) and the point's index.
  void set_point(GElement* element, int32_t index) {
    element_ = element;
    point_index_ = index;
  }

 protected:
  GElement* element_ = nullptr;
  int32_t point_index_ = 0;
};
