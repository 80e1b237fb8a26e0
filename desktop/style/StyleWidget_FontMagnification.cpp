#include "desktop/style/StyleWidget_FontMagnification.h"

#include "editcore/element/GElement.h"

void StyleWidget_FontMagnification::attach_to_element(const std::shared_ptr<GElement>& element) {
  GElement* e = element.get();
  StyleWidget_PercentageSpinner::attach_to_element(
      element, [e] { return e->get_font_magnification_multi(); },
      [e](float factor) { (void)e->set_font_magnification(factor); });
}
