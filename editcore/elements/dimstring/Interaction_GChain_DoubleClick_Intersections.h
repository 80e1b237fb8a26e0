#pragma once
// A double tap where a marker crosses a chain joins, splits or ends the
// segments there. Bound to its element here; until its hit test is built it
// never hits.

#include <limits>
#include <memory>

#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/Interaction_DoubleClick_Base.h"

class Interaction_GChain_DoubleClick_Intersections : public Interaction_DoubleClick_Base {
 public:
  // element (not owned) owns the interaction.
  explicit Interaction_GChain_DoubleClick_Intersections(GDimString* element) : element_(element) {}
  uint32_t get_category() const override { return InteractionCategory::kModify; }
  Hit hit_test(const GPoint&, const EditCoreGraphics*) override {
    return {std::numeric_limits<double>::max(), nullptr};
  }
  void on_double_click(const std::shared_ptr<DoubleClickPosition>& position) override {
    if (auto p = std::dynamic_pointer_cast<DoubleClickPosition_Intersection>(position))
      element_->toggle_intersection(p);
  }
  GDimString* get_element() const { return element_; }

 private:
  GDimString* element_;
};
