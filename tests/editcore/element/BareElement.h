#pragma once
// An element that adds nothing to the base but what every class must, and
// records the point calls that the base forwards.

#include <utility>
#include <vector>

#include "editcore/element/GElement.h"

class BareElement : public GElement {
 public:
  int get_category() const override { return 0; }
  void collect_interactions(std::vector<InteractionEntry>&) override {}
  void draw(EditCoreGraphics&, uint64_t) override {}
  std::shared_ptr<GElement> new_instance() const override { return std::make_shared<BareElement>(); }
  uint8_t get_lockable_flags() const override { return lockable; }

  void set_point(int index, const GPoint& point) override { set_calls.emplace_back(index, point); }
  GPoint get_point(int index) const override { return GPoint(index, 10 * index); }
  int get_num_points() const override { return num_points; }

  uint8_t lockable = kLockGeometry | kLockValue;
  int num_points = 0;
  std::vector<std::pair<int, GPoint>> set_calls;
};
