#include "desktop/style/StylePage_Circle.h"

#include "editcore/elements/circle/GCircle.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

bool circle_label_shown(const GCircle& c, int index) {
  const auto label = c.get_label_dimension(index);
  return label && !label->is_hidden();
}

// Radius and diameter by the circle's own flags, the others by their labels.
std::vector<StylePage_LabelsAndFill::LabelBox> circle_boxes(GCircle* c) {
  return {
      {"editor:styling:circle:show-radius-label", [c] { return c->get_show_radius(); },
       [c](bool show) { c->set_show_radius(show); }},
      {"editor:styling:circle:show-diameter-label", [c] { return c->get_show_diameter(); },
       [c](bool show) { c->set_show_diameter(show); }},
      {"editor:styling:circle:show-circumference-label", [c] { return circle_label_shown(*c, GCircle::kCircumference); },
       [c](bool show) { c->set_show_circumference(show); }},
      {"editor:styling:circle:show-angle-label", [c] { return circle_label_shown(*c, GCircle::kAngle); },
       [c](bool show) { c->set_show_angle(show); }},
      {"editor:styling:circle:show-area-label", [c] { return circle_label_shown(*c, GCircle::kArea); },
       [c](bool show) { c->set_show_area(show); }},
  };
}

}  // namespace

StylePage_Circle::StylePage_Circle(QWidget* parent, const std::shared_ptr<GCircle>& circle)
    : StylePage_LabelsAndFill(parent, circle, circle_boxes(circle.get())), circle_(circle) {}
