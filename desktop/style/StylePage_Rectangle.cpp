#include "desktop/style/StylePage_Rectangle.h"

#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/labels/Label_Dimension.h"

namespace {

// Whether the rectangle's label index is shown; the first side stands for both.
bool rectangle_label_shown(const GRectangle& r, int index) {
  const auto label = r.get_label_dimension(index);
  return label && !label->is_hidden();
}

std::vector<StylePage_LabelsAndFill::LabelBox> rectangle_boxes(GRectangle* r) {
  return {
      {"editor:styling:rectangle:show-side-lengths", [r] { return rectangle_label_shown(*r, 0); },
       [r](bool show) { r->set_show_edge_lengths(show); }},
      {"editor:styling:rectangle:show-area", [r] { return rectangle_label_shown(*r, 2); },
       [r](bool show) { r->set_show_area(show); }},
      {"editor:styling:rectangle:show-perimeter", [r] { return rectangle_label_shown(*r, 3); },
       [r](bool show) { r->set_show_circumference(show); }},
  };
}

}  // namespace

StylePage_Rectangle::StylePage_Rectangle(QWidget* parent, const std::shared_ptr<GRectangle>& rectangle)
    : StylePage_LabelsAndFill(parent, rectangle, rectangle_boxes(rectangle.get())), rectangle_(rectangle) {}
