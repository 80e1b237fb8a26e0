#include "editcore/geometry/Segment.h"

#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/PointMath.h"

double Segment::length() const { return point_distance(p0, p1); }

bool Segment::clip_to_box(const BoundingBox& box, double margin) {
  const double left = box.x;
  const double right = box.x + box.width;
  const double top = box.y;
  const double bottom = box.y + box.height;
  // Codes are taken one unit further out than points are moved, so that a
  // moved point counts as inside for the edge it was moved to.
  const double test = margin + 1.0;
  auto outcode = [&](const GPoint& p) {
    int code = 0;
    if (p.x < left - test) code |= 1;
    if (p.x > right + test) code |= 2;
    if (p.y < top - test) code |= 4;
    if (p.y > bottom + test) code |= 8;
    return code;
  };
  int c0 = outcode(p0);
  int c1 = outcode(p1);
  // Each move clears the bit it handles; rounding in boxes of mixed-up sizes
  // could let bits come back, so the rounds are bounded.
  for (int round = 0; round < 16; ++round) {
    if (c0 == 0 && c1 == 0) return true;
    if ((c0 & c1) != 0) return false;
    const int code = c0 != 0 ? c0 : c1;
    double x, y;
    if (code & 8) {
      y = bottom + margin;
      x = p0.x + (y - p0.y) * (p1.x - p0.x) / (p1.y - p0.y);
    } else if (code & 4) {
      y = top - margin;
      x = p0.x + (y - p0.y) * (p1.x - p0.x) / (p1.y - p0.y);
    } else if (code & 2) {
      x = right + margin;
      y = p0.y + (x - p0.x) * (p1.y - p0.y) / (p1.x - p0.x);
    } else {
      x = left - margin;
      y = p0.y + (x - p0.x) * (p1.y - p0.y) / (p1.x - p0.x);
    }
    if (code == c0) {
      p0 = GPoint(x, y);
      c0 = outcode(p0);
    } else {
      p1 = GPoint(x, y);
      c1 = outcode(p1);
    }
  }
  return false;
}
