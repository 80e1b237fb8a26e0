#pragma once
// Where a touch reaches the interactions: clamped into the visible image
// rectangle enlarged on every side by a quarter of its larger side, so that
// a press far outside the view still lands near what is shown.

#include "editcore/geometry/GPoint.h"

class EditCoreGraphics;

// point (image coordinates) clamped as above. Without graphics it is
// reported and returned unchanged; with a NaN in the point or in the visible
// rectangle the result is (0, 0).
GPoint fix_inside(const EditCoreGraphics* graphics, const GPoint& point);
