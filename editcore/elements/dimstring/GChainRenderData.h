#pragma once
// The snapshot of a dimension string for a render worker: every live
// segment's ends and chain mode, the markers' ends, the intersections, the
// plane vectors, the transform, the style and the segment labels' own
// snapshots, copied together under the element mutex. The worker reads
// nothing else of the element.

#include <array>
#include <memory>
#include <vector>

#include "editcore/element/GElementRenderData.h"
#include "editcore/elements/dimstring/GDimString.h"

class ClipperDrawData;
class Label_Dimension;

class GDimString::GChainRenderData : public GElementRenderData {
 public:
  GChainRenderData(int32_t change_counter_, bool changed_) : GElementRenderData(change_counter_, changed_) {}

  struct MarkerEnds {
    int32_t id = 0;
    bool removed = false;
    GPoint top_end_plane, bottom_end_plane, top_end, bottom_end;
  };
  struct SegmentLine {
    int32_t segment_id = 0;
    ChainMode mode = Segments;
    GPoint start, end;  // image
  };
  struct LabelResult {
    int32_t segment_id = 0;
    std::shared_ptr<Label_Dimension> label;
    std::shared_ptr<GElementRenderData> data;
  };

  std::vector<MarkerEnds> markers;
  std::array<GPoint, 3> base_line{};  // p0, p1 and the offset handle
  std::vector<Intersection> intersections;
  std::vector<SegmentLine> segments;
  std::vector<LabelResult> label_results;  // snapshots taken with this one, rendered by the worker
  GVector pixel_along, pixel_across;
  PlaneTransform transform;
  bool geometry_valid = false;
  double line_width = 2;
  double line_width_magnification = 1;
  double outline_width = 0.6;
  bool show_marks = true;
  double size_factor = 1, tick_size = 3, intersection_mark_size = 4, origin_mark_size = 3;

  // Result.
  std::shared_ptr<ClipperDrawData> draw_data;
};
