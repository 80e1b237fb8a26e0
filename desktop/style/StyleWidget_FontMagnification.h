#pragma once
// The percentage spinner of the font magnification of an element's shown
// labels (grey while they differ), or of a label itself.

#include "desktop/style/StyleWidget_PercentageSpinner.h"

class StyleWidget_FontMagnification : public StyleWidget_PercentageSpinner {
 public:
  using StyleWidget_PercentageSpinner::StyleWidget_PercentageSpinner;
  using StyleWidget_PercentageSpinner::attach_to_element;

  // Binds to element's label font magnification (empty: detaches).
  void attach_to_element(const std::shared_ptr<GElement>& element);
};
