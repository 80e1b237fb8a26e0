#pragma once
// The style page of a measured rectangle: its side-length, area and
// perimeter labels, line width, label size, fill colour and fill opacity,
// each written into the rectangle at once as one undo step.

#include <memory>

#include "desktop/style/StylePage_LabelsAndFill.h"

class GRectangle;

class StylePage_Rectangle : public StylePage_LabelsAndFill {
 public:
  // The label boxes' rows.
  enum Box { SideLengths = 0, Area = 1, Perimeter = 2 };

  StylePage_Rectangle(QWidget* parent, const std::shared_ptr<GRectangle>& rectangle);

 private:
  std::shared_ptr<GRectangle> rectangle_;
};
