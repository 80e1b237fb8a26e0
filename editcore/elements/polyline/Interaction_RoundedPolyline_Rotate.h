#pragma once
// Drags the rotate handle of a rounded polyline: the contour turns about
// the centre of its bounding box.

#include <cstdint>

#include "editcore/interaction/Interaction_DragPoint.h"

class GRoundedPolyline;

class Interaction_RoundedPolyline_Rotate : public Interaction_DragPoint {
 public:
  // The element (not owned) and the point number of its rotate handle.
  Interaction_RoundedPolyline_Rotate(GRoundedPolyline* element, int32_t rotate_point_id);

  GRoundedPolyline* get_element() const { return element_; }

 private:
  GRoundedPolyline* element_;
};
