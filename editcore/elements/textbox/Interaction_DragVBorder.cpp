/*
 * Draws the handle of a draggable text box border as an arrow whose parts all scale with one size
 * given in display millimetres.
 */
#include "editcore/elements/textbox/Interaction_DragVBorder.h"

#include "editcore/graphics/EditCoreGraphics.h"

std::string Interaction_DragVBorder::get_debug_name() const { return "DragRectangle"; }

void Interaction_DragVBorder::draw_handle(EditCoreGraphics* graphics, const GPoint& position, bool /*element_active*/) {
  draw_indicator(graphics, position, 3.0, GVector(1.0, 0.0));
}

void Interaction_DragVBorder::draw_indicator(EditCoreGraphics* graphics, const GPoint& point, double size_mm,
                                             const GVector& direction) {
  if (!graphics) return;
  // The motion handle's arm: length 3.6, width 1 and tip 2.6 units of size / 3.3.
  const double u = graphics->convertLength_DisplayMMToNorm(size_mm / double(3.3f));
  graphics->drawDirectionHandle(point.x, point.y, direction.x, direction.y, 3.6 * u, u, 2.6 * u, 2.6 * u);
}
