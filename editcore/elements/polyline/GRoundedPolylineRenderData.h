#pragma once
// A rounded polyline's snapshot for a render worker: the corners' geometry
// and labels, the widths and the plane transform, taken together under the
// element mutex, the labels' own snapshots, and what the worker builds.

#include <memory>
#include <vector>

#include "editcore/element/GElementRenderData.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/PlaneTransform.h"

class ClipperDrawData;
class Label_Dimension;

class GRoundedPolylineRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;
  ~GRoundedPolylineRenderData() override = default;

  // One corner as the element had it (plane coordinates, radians).
  struct Corner {
    GPoint center;
    double radius = 0;
    bool right_turn = true;
    GPoint arrival_point, departure_point;
    double arrival_angle = 0, departure_angle = 0;
    std::shared_ptr<Label_Dimension> edge_label, radius_label, angle_label;
  };

  PlaneTransform reference_transform;
  std::vector<Corner> corners;
  bool closed = true;
  double line_width = 0;     // image units, a bar at its thickness
  double outline_width = 0;  // contrast ring, image units
  // One entry per corner, in corner order.
  std::vector<std::shared_ptr<GElementRenderData>> edge_label_data, radius_label_data, angle_label_data;
  // Filled by the worker: whether the band could be built (false: the
  // markers), the drawing (empty when nothing was built) and the sampled
  // centre line in image coordinates.
  bool outline_valid = false;
  std::shared_ptr<ClipperDrawData> outline;
  std::vector<GPoint> outline_points;
};
