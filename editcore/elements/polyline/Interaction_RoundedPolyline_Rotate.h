#pragma once
// Drags the rotate handle of a rounded polyline: the contour turns about
// the centre of its bounding box, which stays put while the drag lasts.

#include <cstdint>

#include "editcore/interaction/Interaction_DragPoint.h"

class GRoundedPolyline;

class Interaction_RoundedPolyline_Rotate : public Interaction_DragPoint {
 public:
  // The element (not owned) and the point number of its rotate handle.
  Interaction_RoundedPolyline_Rotate(GRoundedPolyline* element, int32_t rotate_point_id);

  // The box catches up with the turned contour once the drag ends.
  bool endDrag(bool released, const GPoint& start, const GPoint& end) override;
  std::string get_debug_name() const override { return "RoundedPolyline_Rotate"; }
  GRoundedPolyline* get_element() const { return element_; }

 private:
  GRoundedPolyline* element_;
};
