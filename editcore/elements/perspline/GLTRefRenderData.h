#pragma once
// A perspective line's snapshot for a render worker: the point positions,
// every style value the worker reads, the labels' own snapshots, and the
// shape the worker builds.

#include <memory>
#include <vector>

#include "editcore/element/GElementRenderData.h"
#include "editcore/geometry/GPoint.h"

class ClipperDrawData;
class Label_Dimension;

// One point of the snapshot.
struct GLTRefRenderItem {
  GPoint position;  // image coordinates
  std::shared_ptr<Label_Dimension> label;
  std::shared_ptr<GElementRenderData> label_render_data;
};

class GLTRefRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;

  std::vector<GLTRefRenderItem> items;  // in the line's list order
  double line_width = 0;
  double line_width_magnification = 1;
  double outline_width = 0;
  int min_end = 0;  // list positions of the two ends
  int max_end = 0;
  // Filled by the worker; empty when nothing could be built.
  std::shared_ptr<ClipperDrawData> polygon;
};
