#pragma once
// A double tap where a marker crosses a chain of a dimension string joins
// the two segments there, ends the one that ends there, or cuts the chain
// there. The crossings are those of the last render.

#include <memory>

#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/interaction/Interaction_DoubleClick_Base.h"

class Interaction_GChain_DoubleClick_Intersections : public Interaction_DoubleClick_Base {
 public:
  // element (not owned) owns the interaction.
  explicit Interaction_GChain_DoubleClick_Intersections(GDimString* element) : element_(element) {}
  // 8: modifies an element.
  uint32_t get_category() const override;
  // The nearest crossing other than a cumulative chain's origin: its image distance over 4 display millimetres.
  Hit hit_test(const GPoint& point, const EditCoreGraphics* graphics) override;
  void on_double_click(const std::shared_ptr<DoubleClickPosition>& position) override;
  GDimString* get_element() const { return element_; }

 private:
  GDimString* element_;
};
