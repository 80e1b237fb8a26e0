#pragma once
// What the circle's tests share: the element fixture's EditCore with real
// labels, circles through three points or from a centre and a point, the
// perspective reference, and the values the labels hold.

#include <array>
#include <cmath>
#include <memory>

#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/support/PerspectiveReference.h"
#include "editcore/units/DisplayedValue.h"

class CircleFixture : public ElementFixture {
 public:
  // A circle through these points, added, attached to reference (0: none).
  std::shared_ptr<GCircle> add_circle(const std::array<GPoint, 3>& p, int32_t reference = 0) {
    auto c = std::make_shared<GCircle>();
    core->add_element(c);
    if (reference) c->set_reference_id(reference);
    c->set_three_points(p);
    return c;
  }
  // The circle of radius r around (cx, cy) in the image with points at 90°, 210° and 330°.
  std::shared_ptr<GCircle> add_round(double cx, double cy, double r, int32_t reference = 0) {
    return add_circle(round_points(cx, cy, r), reference);
  }
  static std::array<GPoint, 3> round_points(double cx, double cy, double r) {
    std::array<GPoint, 3> p;
    for (size_t i = 0; i < 3; ++i) {
      const double a = M_PI / 2 + static_cast<double>(i) * 2 * M_PI / 3;
      p[i] = GPoint(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return p;
  }
  std::shared_ptr<PerspectiveReference> add_perspective() {
    auto r = std::make_shared<PerspectiveReference>();
    core->add_element(r);
    return r;
  }
  static DimensionValue value(const GCircle& c, int index) { return c.get_dimension(index)->get_value(); }
  // The text a label shows for its value.
  static std::string text(const GCircle& c, int index) { return c.get_label_dimension(index)->get_text(); }
  // Types text into label index in the label's own unit, as the value
  // entry does; the value it stands for, in base units.
  static double type_value(GCircle& c, int index, const char* text, UnitClass unit) {
    const auto d = c.get_dimension(index);
    DisplayedValue typed;
    typed.unit_class = unit;
    typed.set_decimal_text(text, d->format().get_unit(unit));
    d->set_displayed_value(typed);
    return d->get_value().value;
  }
};
