#pragma once
// Graphics for touch tests: a 1000 x 800 pixel view at 10 pixels per display
// millimetre whose display transform shows a settable number of display
// millimetres per image unit, the image origin at the view centre. Lengths
// in display millimetres therefore come out exactly in image units.

#include "editcore/support/FakeGraphics.h"

class TouchGraphics : public FakeGraphics {
 public:
  static constexpr double kPixelsPerMM = 10.0;

  explicit TouchGraphics(double mm_per_unit = 0.1) {
    set_view_size(1000, 800, 0, 0);
    set_dots_per_mm(kPixelsPerMM);
    set_mm_per_unit(mm_per_unit);
  }
  // Display millimetres per image unit; resets the view to the origin.
  void set_mm_per_unit(double mm_per_unit) {
    setDisplayTransform_NoInteraction(AffineTransform::scaling(kPixelsPerMM * mm_per_unit));
  }
};
