#pragma once
// A flat reference's snapshot for the render workers: the bar as it was
// when the snapshot was taken, its labels' snapshots, and the bar's
// polygons that the worker makes.

#include <memory>
#include <vector>

#include "editcore/element/GElementRenderData.h"
#include "editcore/geometry/GPoint.h"

class ClipperDrawData;

class GFlatRefRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;

  GPoint a, b;                 // end points, image coordinates
  double n_subdiv = 5;         // subdivisions
  double bar_width = 4;        // image units
  double outline_width = 1;    // border ring width, image units
  std::shared_ptr<GElementRenderData> label;
  std::vector<std::shared_ptr<GElementRenderData>> subdivision_labels;
  // Filled by the worker; empty when the bar is too short to draw.
  std::shared_ptr<ClipperDrawData> bar;
};
