/*
 * Reduces an outline to one number, the minimum over its segments and boxes, starting from
 * kNoDistance. At most one source of segments is used per call: the polyline wins over separate
 * segments, and both win over the element's points. The boxes are measured in addition to
 * whichever source was chosen.
 */
#include "editcore/interaction/Interaction_ClickOnPolygon.h"

#include <algorithm>
#include <cmath>

#include "editcore/element/GElement.h"
#include "editcore/geometry/LineMath.h"

double Interaction_ClickOnPolygon::distance_to(const GPoint& p) {
  double best = kNoDistance;
  const auto take = [&best](double d) {
    if (d < best) best = d;
  };
  if (polyline) {
    for (size_t i = 1; i < point_list.size(); ++i) take(distance_point_to_segment(p, point_list[i - 1], point_list[i]));
  } else if (separate_segments) {
    // A lone last point has no partner and is left out.
    for (size_t i = 1; i < point_list.size(); i += 2)
      take(distance_point_to_segment(p, point_list[i - 1], point_list[i]));
  } else if (use_element_points && element) {
    const int32_t n = element->get_num_points();
    if (!pairs_given) {
      // Four points need 4 pairs when closed, the last being (3, 0), and 3 when open; no points
      // need none, which also keeps the modulo below from dividing by zero.
      const int32_t count = n <= 0 ? 0 : closed ? n : n - 1;
      if (static_cast<int32_t>(index_pairs.size()) != count) {
        index_pairs.clear();
        for (int32_t i = 0; i < count; ++i) index_pairs.emplace_back(i, (i + 1) % n);
      }
    }
    for (const auto& pair : index_pairs)
      take(distance_point_to_segment(p, element->get_point(pair.first), element->get_point(pair.second)));
  }
  for (const BoundingBox& box : boxes) {
    GPoint q = p;
    if (box_angle != 0.0f) {
      const double cx = box.x + box.width / 2.0;
      const double cy = box.y + box.height / 2.0;
      // Instead of turning the box, the point is turned back by the same angle about the box's
      // centre, so the distance to an upright box gives the right answer.
      const double c = std::cos(-static_cast<double>(box_angle));
      const double s = std::sin(-static_cast<double>(box_angle));
      const double dx = p.x - cx;
      const double dy = p.y - cy;
      q = GPoint(cx + c * dx - s * dy, cy + s * dx + c * dy);
    }
    take(box.distance_to_point(q));
  }
  return best;
}

std::string Interaction_ClickOnPolygon::get_debug_name() const { return "ClickOnPolygon"; }

void Interaction_ClickOnPolygon::set_single_box(const BoundingBox& box, float angle) {
  boxes.resize(1);
  boxes[0] = box;
  box_angle = angle;
}
