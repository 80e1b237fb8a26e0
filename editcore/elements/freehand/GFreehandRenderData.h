#pragma once
// A free-hand element's snapshot for a render worker: only the change
// counter; the worker copies the strokes itself under the element mutex.

#include "editcore/element/GElementRenderData.h"
#include "editcore/elements/freehand/GFreehand.h"

class GFreehand::GFreehandRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;
  ~GFreehandRenderData() override = default;

  // A quick pass first shows a new or changed stroke at once.
  bool prefers_immediate_rendering() const override { return true; }
};
