#pragma once
// A results list's snapshot for a render worker: the position and every
// layout value and row counter the polygons are built from, copied together
// under the list's mutex, and the polygons the worker builds.

#include <cstdint>
#include <memory>
#include <vector>

#include "editcore/element/GElementRenderData.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/GPoint.h"

class ClipperDrawData;

class GResultsListRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;

  // A row's mark as it was: whether its counter still existed, its shape and border.
  struct Mark {
    bool exists = false;
    int32_t shape = 0;
    double outline_width = 0;
  };

  GPoint position;          // the list's centre, image coordinates
  BoundingBox box;          // relative to position
  GPoint text_offset;       // position to the first text line's origin
  double line_height = 0;
  float stroke_width = 0;   // line width × magnification, single precision
  double outline_width = 0;
  double font_size = 0;     // font base size × magnification
  std::vector<Mark> marks;  // one per row, in row order
  // Filled by the worker; empty before.
  std::shared_ptr<ClipperDrawData> draw_data;
};
