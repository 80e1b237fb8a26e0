#pragma once
// A rectangle reference's snapshot for a render worker: the corners, every
// style value the worker reads (taken under the element mutex together with
// the corners), the labels' own snapshots, and the outline the worker makes.

#include <array>
#include <memory>

#include "editcore/element/GElementRenderData.h"
#include "editcore/geometry/GPoint.h"

class ClipperDrawData;

class GRectRefRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;

  std::array<GPoint, 4> corners;  // image coordinates
  double stroke_width = 0;        // line width × magnification, image units
  double outline_width = 0;       // contour ring, image units
  std::array<bool, 2> side_hidden{false, false};
  std::array<bool, 2> within_line{false, false};
  double gap_h = 0;  // room for the width label on edge 0–1
  double gap_v = 0;  // room for the height label on edge 0–3
  std::array<std::shared_ptr<GElementRenderData>, 3> label_data;
  // Filled by the worker; empty when nothing could be built.
  std::shared_ptr<ClipperDrawData> outline;
};
