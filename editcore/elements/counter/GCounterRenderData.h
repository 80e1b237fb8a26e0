#pragma once
// A counter's snapshot for a render worker: everything the mark is built
// from, copied together under the counter's mutex, and the parts the worker
// builds.

#include <cstdint>
#include <memory>

#include "editcore/element/GElementRenderData.h"
#include "editcore/geometry/GPoint.h"

class ClipperDrawData;

class GCounterRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;

  GPoint position;            // centre of the mark, image coordinates
  int32_t shape = 0;          // GCounter::Shape
  double outline_width = 0;   // contrast border, image units
  float stroke_width = 0;     // line width × magnification, single precision
  float size = 0;             // font base size × magnification, single precision
  // Filled by the worker; empty before, and when the build failed.
  std::shared_ptr<ClipperDrawData> draw_data;
};
