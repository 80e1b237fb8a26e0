#pragma once
// The style page of a circle: its radius, diameter, circumference, angle and
// area labels, line width, label size, fill colour and fill opacity, each
// written into the circle at once as one undo step.

#include <memory>

#include "desktop/style/StylePage_LabelsAndFill.h"

class GCircle;

class StylePage_Circle : public StylePage_LabelsAndFill {
 public:
  // The label boxes' rows.
  enum Box { Radius = 0, Diameter = 1, Circumference = 2, Angle = 3, Area = 4 };

  StylePage_Circle(QWidget* parent, const std::shared_ptr<GCircle>& circle);

 private:
  std::shared_ptr<GCircle> circle_;
};
