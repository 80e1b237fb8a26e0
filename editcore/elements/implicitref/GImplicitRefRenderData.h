#pragma once
// The implicit reference's render snapshot: it draws nothing on the render
// workers, so the snapshot carries only the change counter and flag.

#include "editcore/element/GElementRenderData.h"

class GImplicitRefRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;
};
