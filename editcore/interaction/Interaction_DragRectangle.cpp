#include "editcore/interaction/Interaction_DragRectangle.h"

#include <cmath>

#include "editcore/element/GElement.h"
#include "editcore/geometry/BoundingBox.h"
#include "editcore/interaction/TapDistance.h"

std::string Interaction_DragRectangle::get_debug_name() const { return "DragRectangle"; }

double Interaction_DragRectangle::hit_test(const GPoint& p, const EditCoreGraphics* graphics) {
  const GPoint centre = element_->get_point(point_index_);
  GPoint q = p;
  if (grab_angle != 0 && grab_angle != M_PI) {
    const double c = std::cos(-grab_angle), s = std::sin(-grab_angle);
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    q = GPoint(centre.x + c * dx - s * dy, centre.y + s * dx + c * dy);
  }
  const BoundingBox box(centre.x - grab_width / 2, centre.y - grab_height / 2, grab_width, grab_height);
  return image_length_to_display_mm(box.distance_to_point(q), graphics);
}

void Interaction_DragRectangle::draw_handle(EditCoreGraphics* /*graphics*/, const GPoint& /*position*/,
                                            bool /*element_active*/) {}
