#pragma once
// An ellipse's snapshot for a render worker: its geometry as of the
// snapshot and the draw data the worker builds. The worker reads the style
// from the element itself, under its mutex.

#include <memory>

#include "editcore/element/GElementRenderData.h"
#include "editcore/geometry/GPoint.h"

class ClipperDrawData;

class GEllipseRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;

  GPoint center;         // image coordinates
  GVector direction;     // unit first-axis direction
  double length1 = 0;    // first half axis, image units
  double length2 = 0;    // second half axis, image units
  // Filled by the worker; empty when nothing could be built.
  std::shared_ptr<ClipperDrawData> result;
};
