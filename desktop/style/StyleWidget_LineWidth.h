#pragma once
// The percentage spinner of an element's line width magnification.

#include "desktop/style/StyleWidget_PercentageSpinner.h"

class StyleWidget_LineWidth : public StyleWidget_PercentageSpinner {
 public:
  using StyleWidget_PercentageSpinner::StyleWidget_PercentageSpinner;
  using StyleWidget_PercentageSpinner::attach_to_element;

  // Binds to element's line width magnification (empty: detaches).
  void attach_to_element(const std::shared_ptr<GElement>& element);
};
