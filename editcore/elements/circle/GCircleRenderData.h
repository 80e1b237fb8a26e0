#pragma once
// A circle's snapshot for a render worker: everything the worker reads,
// copied together under the element mutex, the labels' own snapshots, and
// the outline arcs and drawing data the worker builds.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "editcore/element/GElementRenderData.h"
#include "editcore/elements/circle/CircleArc.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/GPoint.h"
#include "editcore/geometry/PlaneTransform.h"

class ClipperDrawData;
class Label_Dimension;

class GCircleRenderData : public GElementRenderData {
 public:
  using GElementRenderData::GElementRenderData;

  std::array<GPoint, 3> points{};        // control points, image coordinates
  std::array<GPoint, 3> plane_points{};  // the same in the reference plane
  std::array<double, 3> point_depths{};  // projective depth of each control point
  GPoint center;                         // image centre
  GPoint plane_center;                   // plane centre
  double plane_radius = 0;               // plane units
  bool is_valid = false;                 // the points make a circle
  PlaneTransform plane_transform;        // the reference's map at snapshot time
  std::array<bool, 3> segment_enabled{{true, true, true}};
  std::vector<int> segment_boundaries;
  bool show_radius = true;
  bool show_diameter = false;
  double line_width = 0;  // image units, without magnification
  double line_width_magnification = 1;
  double outline_width = 0;  // contour ring, image units
  bool fill_visible = false;
  // Samples outside this box are dropped; without a document the fixed
  // ±1000 square, with an unbounded background nothing is dropped.
  bool has_host = false;
  std::optional<BoundingBox> image_area;  // the background's bounded picture
  std::array<std::shared_ptr<Label_Dimension>, 5> labels;  // the labels of the snapshot's time
  std::array<std::shared_ptr<GElementRenderData>, 5> label_render_data;
  // Filled by the worker.
  std::vector<CircleArc> arcs;
  bool outline_valid = false;
  std::shared_ptr<ClipperDrawData> draw_data;  // empty when nothing could be built
};
