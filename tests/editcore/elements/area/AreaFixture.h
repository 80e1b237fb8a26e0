#pragma once
// What the area's tests share: the element fixture's EditCore with real
// labels, areas made from a list of corners, and the perspective reference.

#include <memory>
#include <vector>

#include "editcore/elements/ElementFixture.h"
#include "editcore/elements/area/GArea.h"
#include "editcore/support/PerspectiveReference.h"

class AreaFixture : public ElementFixture {
 public:
  // An area with these corners, added, attached to reference (0: none), measured.
  std::shared_ptr<GArea> add_area(const std::vector<GPoint>& corners, int32_t reference = 0) {
    auto a = std::make_shared<GArea>();
    core->add_element(a);
    a->set_border_points(corners);
    if (reference) a->set_reference_id(reference);
    a->update_measurements();
    return a;
  }
  std::shared_ptr<PerspectiveReference> add_perspective() {
    auto r = std::make_shared<PerspectiveReference>();
    core->add_element(r);
    return r;
  }
  // The ids of the area's points in border order.
  static std::vector<int> ids(const GArea& a) {
    std::vector<int> out;
    for (const auto& p : a.get_ctrl_points()) out.push_back(p.id);
    return out;
  }
  static const std::vector<GPoint>& square() {
    static const std::vector<GPoint> s{GPoint(0, 0), GPoint(100, 0), GPoint(100, 100), GPoint(0, 100)};
    return s;
  }
};
