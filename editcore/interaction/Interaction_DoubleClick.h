#pragma once
// A double tap on one point of an element.

#include <cstdint>

#include "editcore/interaction/Interaction_DoubleClick_Base.h"

class GElement;

class Interaction_DoubleClick : public Interaction_DoubleClick_Base {
 public:
  // Distance to the element's point over radius × the handle reach factor;
  // no position. Out of reach without an element.
  Hit hit_test(const GPoint& point, const EditCoreGraphics* graphics) override;

  // The element (not owned), its point index and the radius in image units.
  void set_point(GElement* element, int32_t index, double radius) {
    element_ = element;
    point_index_ = index;
    radius_ = radius;
  }

 protected:
  GElement* element_ = nullptr;
  int32_t point_index_ = 0;
  double radius_ = 0.0;
};
