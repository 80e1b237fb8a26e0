#pragma once
// Drags one of a text box's two vertical borders: grabbed anywhere within a
// strip as high as the box, it draws an arrow across the border.

#include <string>

#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/GVector.h"
#include "editcore/interaction/Interaction_DragRectangle.h"

class EditCoreGraphics;

class Interaction_DragVBorder : public Interaction_DragRectangle {
 public:
  using Interaction_DragRectangle::Interaction_DragRectangle;

  // "DragRectangle".
  std::string get_debug_name() const override;
  // The indicator of size 3 along (1, 0); the text box hands its own direction through handle_hook.
  void draw_handle(EditCoreGraphics* graphics, const GPoint& position, bool element_active) override;

  // An arrow at point along the unit direction, size_mm display millimetres
  // across, in the proportions of the motion handle.
  static void draw_indicator(EditCoreGraphics* graphics, const GPoint& point, double size_mm, const GVector& direction);
};
