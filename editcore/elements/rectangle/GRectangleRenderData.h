#pragma once
// A rectangle's snapshot for a render worker: the corners and handles, every
// style and label value the worker reads (the side labels' text widths laid
// out on the owning thread), taken together under the element mutex, the
// labels' own snapshots, and the drawing data the worker builds.

#include <array>
#include <memory>

#include "editcore/element/GElementRenderData.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/geometry/PlaneTransform.h"

class ClipperDrawData;

class GRectangle::GRectangleRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;

  std::array<GPoint, 4> corners;  // image coordinates
  GPoint rotate_handle;           // image position of point 4
  GPoint center_handle;           // image position of point 5
  PlaneTransform transform;       // the plane the corners lie in
  double stroke_width = 0;        // line width × magnification, image units
  double outline_width = 0;       // contour ring, image units
  bool fill_visible = false;
  std::array<bool, 2> edge_label_fits{false, false};
  bool side_labels_hidden = false;  // labels 0 and 1 both hidden
  std::array<double, 2> text_widths{0, 0};  // of the side labels, image units
  double label_margin = 0;                  // room beside a side label's text, image units
  std::array<std::shared_ptr<Label_Dimension>, 4> labels;  // the labels of the snapshot's time
  std::array<std::shared_ptr<GElementRenderData>, 4> label_data;
  // Set by the worker.
  bool geometry_drawable = false;
  // Made by the worker when the geometry changed; empty otherwise.
  std::shared_ptr<ClipperDrawData> draw_data;
};
