#include "desktop/style/StyleWidget_LineWidth.h"

#include "editcore/element/GElement.h"

void StyleWidget_LineWidth::attach_to_element(const std::shared_ptr<GElement>& element) {
  GElement* e = element.get();
  StyleWidget_PercentageSpinner::attach_to_element(
      element, [e] { return MultiValue{true, e->get_line_width_magnification()}; },
      [e](float factor) { e->set_line_width_magnification(factor); });
}
