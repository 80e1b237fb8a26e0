#pragma once
// A point drag grabbed anywhere within a turned rectangle around the point
// (a label box, say); it draws no handle of its own.

#include "editcore/interaction/Interaction_DragPoint.h"

class Interaction_DragRectangle : public Interaction_DragPoint {
 public:
  using Interaction_DragPoint::Interaction_DragPoint;

  std::string get_debug_name() const override;
  // The distance from the grab rectangle (0 inside) in display mm.
  double hit_test(const GPoint& p, const EditCoreGraphics* graphics) override;
  // Nothing.
  void draw_handle(EditCoreGraphics* graphics, const GPoint& position, bool element_active) override;

  double grab_width = 0;   // image units
  double grab_height = 0;  // image units
  double grab_angle = 0;   // radians, about the point
};
