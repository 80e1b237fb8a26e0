#pragma once
// The rectangle of a given half width around a segment: the hit area of a
// label glued to a measurement line.

#include "editcore/geometry/GPoint.h"

struct Band {
  GPoint p0;                // first end of the centre segment
  GPoint p1;                // second end of the centre segment
  double half_width = 0.0;  // distance of the long sides from the centre segment
};

// 0 inside the band, else the distance to its nearest side.
double distance_to_band(const Band& band, const GPoint& p);
