#pragma once
// Drags a corner of a rounded polyline along its bisector.

#include <cstdint>

#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/interaction/Interaction_DragPoint.h"

class GRoundedPolyline::Interaction_DragCorner : public Interaction_DragPoint {
 public:
  // The element (not owned) and the corner's point number.
  Interaction_DragCorner(GRoundedPolyline* element, uint32_t corner_id);

  uint32_t get_corner_id() const { return corner_id_; }

 private:
  uint32_t corner_id_;
};
