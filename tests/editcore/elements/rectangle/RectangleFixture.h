#pragma once
// What the measured rectangle's tests share: the element fixture's EditCore
// with real labels measured with FreeSans, rectangles made from two corners
// and an angle, and the perspective reference.

#include <array>
#include <cmath>
#include <memory>

#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/support/PerspectiveReference.h"

class RectangleFixture : public ElementFixture {
 public:
  void SetUp() override {
    ElementFixture::SetUp();
    GRectangle::register_class();
  }
  // A rectangle from corner 0 to corner 2 at angle (radians), added,
  // attached to reference (0: none).
  std::shared_ptr<GRectangle> add_rectangle(const GPoint& c0, const GPoint& c2, double angle = 0,
                                            int32_t reference = 0) {
    auto r = std::make_shared<GRectangle>();
    core->add_element(r);
    if (reference) r->set_reference_id(reference);
    r->set_geometry(c0, c2, angle);
    r->move_point(2, false, c2);
    return r;
  }
  std::shared_ptr<PerspectiveReference> add_perspective() {
    auto r = std::make_shared<PerspectiveReference>();
    core->add_element(r);
    return r;
  }
  static double value(const GRectangle& r, int label) {
    return r.get_label_dimension(label)->get_dimension(0)->get_value().value;
  }
  static bool undefined(const GRectangle& r, int label) {
    return r.get_label_dimension(label)->get_dimension(0)->get_value().undefined;
  }
  static bool near(const GPoint& a, const GPoint& b, double tolerance = 1e-9) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
  }
};
