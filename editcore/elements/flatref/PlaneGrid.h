#pragma once
// The grid of a reference plane: the subdivisions of a quadrilateral that
// stands for a rectangle of the plane, continued over the plane from five
// rectangle lengths before its first corner to five beyond its far side, as
// far as they lie in front of the horizon.

#include <array>
#include <cstdint>

#include "editcore/geometry/GPoint.h"

class EditCoreGraphics;

// Corners in image coordinates; corner 0 to corner 1 is the width side,
// corner 0 to corner 3 the height side. v_count lines per height unit run
// parallel to the width side, h_count per width unit parallel to the height
// side; a count not above 0 draws no lines of that family. Corners that are
// not finite draw nothing.
void draw_plane_grid(EditCoreGraphics& graphics, const std::array<GPoint, 4>& corners, int v_count, int h_count,
                     uint32_t argb);
