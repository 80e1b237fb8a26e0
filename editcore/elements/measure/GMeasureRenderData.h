#pragma once
// The snapshot of a measure for a render worker: geometry, the layout cache
// and every style value the worker reads, taken together under the element
// mutex so that one render sees one state of the element. The caps are
// shared: the measure replaces a cap rather than changing it.

#include <array>
#include <memory>

#include "editcore/elements/measure/GMeasure.h"
#include "editcore/element/GElementRenderData.h"
#include "editcore/style/LinePattern.h"

class ClipperDrawData;
class Label_Dimension;
class LineCap;

class GMeasureRenderData : public GElementRenderData {
 public:
  GMeasureRenderData(int32_t change_counter_, bool changed_) : GElementRenderData(change_counter_, changed_) {}

  std::array<GPoint, 2> points;  // end points, image coordinates
  GMeasure::LayoutCache layout;
  bool label_hidden = false;

  // Style, copied.
  double line_width = 4;              // before magnification
  double line_width_magnification = 1;
  double outline_width = 1;
  std::array<std::shared_ptr<const LineCap>, 2> caps;
  LinePattern pattern;
  double font_base_size = 0;
  double font_magnification = 1;
  double text_length = 0;  // the label's text extent along its direction

  // The label and its own snapshot.
  std::shared_ptr<Label_Dimension> label;
  std::shared_ptr<GElementRenderData> label_data;

  // Results.
  std::shared_ptr<ClipperDrawData> draw_data;
  std::array<GPoint, 2> drawn_points;
};
