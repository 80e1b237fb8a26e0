#pragma once
// The drawing data of an angle: its two legs and an arc around the vertex,
// stroked and framed by a contour ring.

#include <memory>

#include "editcore/geometry/GPoint.h"

class ClipperDrawData;
class EditCoreGraphics;

// Legs a–v and v–c and the arc of the given radius (image units) that runs
// clockwise on the screen from the c leg to the a leg, one segment per 3.6°
// of sweep. Draw part 1 is the stroke of stroke_width, part 2 a ring of
// outline_width around it (none for 0). Empty when a point or the stroke
// cannot be held in the polygon library's integers, or when it throws.
std::shared_ptr<ClipperDrawData> make_angle_arc_draw_data(EditCoreGraphics& graphics, const GPoint& a,
                                                          const GPoint& v, const GPoint& c, double radius,
                                                          double stroke_width, double outline_width);
