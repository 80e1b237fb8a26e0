#pragma once
// The render snapshot of an element drawn at one point: the point, the
// label's own snapshot, and copies of the style the marker is built from,
// so that the render worker never reads the live element.

#include <memory>

#include "editcore/element/GElementRenderData.h"
#include "editcore/geometry/GPoint.h"

class ClipperDrawData;
class GElement;

class GSinglePointRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;

  GPoint position;                                // the point when the snapshot was taken
  std::shared_ptr<GElement> label;                 // the label that took label_data; empty without one
  std::shared_ptr<GElementRenderData> label_data;  // the label's snapshot; empty without a label
  std::shared_ptr<ClipperDrawData> draw_data;      // the marker polygons, filled by the render worker

  // The style as it was when the snapshot was taken.
  int shape = 0;                       // GMeasurementPoint::Shape
  double shape_magnification = 1;      // factor on the marker's sizes
  double line_width = 3;               // image units
  double line_width_magnification = 1;
  double outline_width = 0;            // the ring around the marker, image units
  bool has_value = false;              // the label shows a value
  double value = 0;                    // that value (its sign tilts the tilt symbols)
};
