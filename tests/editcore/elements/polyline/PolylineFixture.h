#pragma once
// What the rounded polyline tests share: an EditCore with FreeSans labels,
// a flat reference of 2 image units per millimetre (so that values come out
// in millimetres), the perspective test reference, and polylines built
// from plane corners.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "editcore/editor/EditCore.h"
#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"
#include "editcore/labels/Label_Dimension.h"
#include "editcore/support/PerspectiveReference.h"
#include "editcore/units/Dimension.h"

using Shape = GRoundedPolyline::CornerShape;

class PolylineFixture : public ElementFixture {
 public:
  // A bar from (0, 0) to (200, 0) of 100 mm.
  std::shared_ptr<GFlatRef> add_flat() {
    auto flat = std::make_shared<GFlatRef>();
    core->add_element(flat);
    flat->set_point(0, GPoint(0, 0));
    flat->set_point(1, GPoint(200, 0));
    flat->get_dimension(0)->set_value(mm(100));
    return flat;
  }
  std::shared_ptr<PerspectiveReference> add_perspective() {
    auto p = std::make_shared<PerspectiveReference>();
    core->add_element(p);
    return p;
  }
  // A polyline with these corners, added and attached to reference (0: none).
  std::shared_ptr<GRoundedPolyline> add_polyline(const std::vector<Shape>& shapes, bool closed,
                                                 int32_t reference = 0,
                                                 int32_t mode = GRoundedPolyline::Side_TangentRadii) {
    auto p = std::make_shared<GRoundedPolyline>();
    core->add_element(p);
    if (reference) {
      p->set_reference_id(reference);
      p->on_reference_changed(reference);
    }
    p->set_side_length_mode(mode);
    p->add_corners(shapes, closed);
    return p;
  }
  // The closed square whose outline spans (0, 0) to (100, 100): corner
  // centres inset by the radius, turning clockwise on the screen.
  static std::vector<Shape> square(double r) {
    return {{GPoint(r, r), r, true}, {GPoint(100 - r, r), r, true}, {GPoint(100 - r, 100 - r), r, true},
            {GPoint(r, 100 - r), r, true}};
  }
  static double value(const std::shared_ptr<Label_Dimension>& label) {
    return label->get_dimension(0)->get_value().value;
  }
  static bool defined(const std::shared_ptr<Label_Dimension>& label) {
    return !label->get_dimension(0)->get_value().undefined;
  }
};
