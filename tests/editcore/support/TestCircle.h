#pragma once
// A circle element for tests: class name "circle" and an outline that a test
// sets in its reference plane.

#include <string>
#include <vector>

#include "editcore/element/GElement.h"
#include "editcore/element/GElement_Circle.h"

class TestCircle : public GElement, public GElement_Circle {
 public:
  int get_category() const override { return 1; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t) override {}
  std::string get_class_name() const override { return "circle"; }

  GPoint get_plane_center() const override { return plane_center; }
  double get_plane_radius() const override { return plane_radius; }
  GPoint get_center() const override { return center; }

  GPoint plane_center;
  double plane_radius = 0;
  GPoint center;  // image coordinates
};
