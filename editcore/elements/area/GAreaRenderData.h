#pragma once
// An area's snapshot for a render worker: the border with its flags, the
// stroke and fill values, taken together under the element mutex, the
// labels' own snapshots, and the drawing data the worker builds.

#include <memory>
#include <vector>

#include "editcore/element/GElementRenderData.h"
#include "editcore/elements/area/GArea.h"

class ClipperDrawData;

class GArea::GAreaRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;
  ~GAreaRenderData() override = default;

  std::vector<GArea::CtrlPoint> points;  // the border with its labels and flags
  double line_width = 0;                 // image units, without magnification
  double line_width_magnification = 1;
  double outline_width = 0;  // contour ring, image units
  bool fill_visible = false;
  bool self_intersecting = false;
  std::vector<std::shared_ptr<GElementRenderData>> edge_label_data;  // in border order
  std::shared_ptr<GElementRenderData> area_label_data;
  std::shared_ptr<GElementRenderData> perimeter_label_data;
  std::shared_ptr<Label_Dimension> area_label;  // the labels of the snapshot's time
  std::shared_ptr<Label_Dimension> perimeter_label;
  // Filled by the worker; empty when nothing could be built.
  std::shared_ptr<ClipperDrawData> outline;
};
