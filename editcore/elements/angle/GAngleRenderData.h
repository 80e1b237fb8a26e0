#pragma once
// An angle's snapshot for a render worker: the points, the orientation and
// the stroke values, taken together under the element mutex, the label's own
// snapshot, and the legs and arc the worker builds.

#include <array>
#include <memory>

#include "editcore/element/GElementRenderData.h"
#include "editcore/geometry/GPoint.h"

class ClipperDrawData;

class GAngleRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;

  std::array<GPoint, 3> points;  // leg end 0, vertex, leg end 2 (image coordinates)
  bool orientationCCW = true;
  double stroke_width = 0;   // line width × magnification, image units
  double outline_width = 0;  // contour ring, image units
  // Filled by the worker; empty when nothing could be built.
  std::shared_ptr<ClipperDrawData> arc;
  std::shared_ptr<GElementRenderData> label_render_data;
};
