// The rounded polyline as the editing core's tables know it: its class;
// it has no prototype, and its tools come with its interactions.

#include "editcore/element/ElementKind.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"

ElementKind GRoundedPolyline::kind() {
  ElementKind kind;
  kind.class_name = "rounded-polyline";
  kind.create = [] { return std::make_shared<GRoundedPolyline>(); };
  return kind;
}
