#pragma once
// An infinite line candidate (priority 1): an extension, a perpendicular or
// an axis; drawn as a dashed guide while the list is shown.

#include "editcore/geometry/GPoint.h"
#include "editcore/snapping/SnapElement.h"

class SnapElement_infiniteLine : public SnapElement {
 public:
  static constexpr int kPriority = 1;
  SnapElement_infiniteLine(const GPoint& a, const GPoint& b) : a(a), b(b) {}
  void snap_point(SnapElementList& list, const GPoint& p) const override;
  // White and black dashes for axes, red and green for the other lines.
  void draw(EditCoreGraphics& graphics) const override;

  GPoint a, b;  // two points on the line, image coordinates
};
