#pragma once
// Drags the middle of a corner's arc along the corner's bisector: the two
// straight sides stay where they are and the radius follows, so that the
// circle keeps touching both. A corner whose sides are nearly parallel has
// no handle.

#include <cstdint>

#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/interaction/Interaction_DragPoint.h"

class GRoundedPolyline::Interaction_DragCorner : public Interaction_DragPoint {
 public:
  // The element (not owned) and the corner's point number.
  Interaction_DragCorner(GRoundedPolyline* element, uint32_t corner_id);

  // The base's start, then the vertex and directions of the corner.
  void startDrag(const GPoint& view_position) override;
  std::string get_debug_name() const override { return "RoundedPolyline_DragCorner"; }

  // The motion handle at the arc middle; nothing without a vertex.
  void draw_corner_handle(EditCoreGraphics* graphics, int32_t point_number);
  // The arc middle towards an image point along the bisector.
  void move_to(int32_t point_number, const GPoint& image_point);

  uint32_t get_corner_id() const { return corner_id_; }
  bool is_prepared() const { return prepared_; }
  bool has_vertex() const { return vertex_valid_; }

 private:
  void prepare();

  uint32_t corner_id_;
  GRoundedPolyline* polyline_;
  bool prepared_ = false;
  bool vertex_valid_ = false;
  GPoint vertex_{0, 0};      // plane
  GVector direction_{0, 0};  // plane unit bisector
  GVector normal_{0, 0};     // plane unit left-hand normal of the outgoing side
};
