#pragma once
// A tap on an outline made of segments and boxes, which the owner fills and
// may change at any time: segments between the element's own points (all of
// them in order, closed or open, or chosen index pairs), a polyline, separate
// segments given as point pairs, and boxes turned about their centres.

#include <cstdint>
#include <utility>
#include <vector>

#include "editcore/geometry/BoundingBox.h"
#include "editcore/interaction/Interaction_ClickOnSomething.h"

class GElement;

class Interaction_ClickOnPolygon : public Interaction_ClickOnSomething {
 public:
  // Distance returned when nothing of the area contributes.
  static constexpr double kNoDistance = 999999.0;

  Interaction_ClickOnPolygon() = default;

  // The smallest distance of the point from the area's segments and boxes
  // (image units); kNoDistance for an empty area.
  double distance_to(const GPoint& point) override;
  // "ClickOnPolygon".
  std::string get_debug_name() const override;

  // Makes the box list hold exactly this one box, turned by angle (radians).
  void set_single_box(const BoundingBox& box, float angle);

  // With element points: the last point joins the first.
  bool closed = true;
  // With element points: index_pairs are the owner's and used as they are.
  bool pairs_given = false;
  // The segments between the element's points belong to the area.
  bool use_element_points = true;
  // Segments between element points, by point index.
  std::vector<std::pair<int32_t, int32_t>> index_pairs;
  // point_list is one polyline.
  bool polyline = false;
  // Points in image coordinates.
  std::vector<GPoint> point_list;
  // point_list holds one segment per two points.
  bool separate_segments = false;
  // Boxes of the area.
  std::vector<BoundingBox> boxes;
  // Rotation of the boxes about their centres, radians.
  float box_angle = 0.0f;
  // Whose points are used (not owned).
  GElement* element = nullptr;
};
