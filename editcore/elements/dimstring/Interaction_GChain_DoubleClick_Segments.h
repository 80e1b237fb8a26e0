#pragma once
// A double tap on a chain of a dimension string, between the base line's
// ends, takes out the segment there or, in a gap, adds the stretch between
// the markers around it. Cumulative chains are never toggled this way.

#include <memory>

#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/interaction/Interaction_DoubleClick_Base.h"

class Interaction_GChain_DoubleClick_Segments : public Interaction_DoubleClick_Base {
 public:
  // element (not owned) owns the interaction.
  explicit Interaction_GChain_DoubleClick_Segments(GDimString* element) : element_(element) {}
  // 8: modifies an element.
  uint32_t get_category() const override;
  double get_priority_class() const override { return 1600; }
  // The nearest segments chain: its image distance over 2 display millimetres.
  Hit hit_test(const GPoint& point, const EditCoreGraphics* graphics) override;
  void on_double_click(const std::shared_ptr<DoubleClickPosition>& position) override;
  GDimString* get_element() const { return element_; }

 private:
  GDimString* element_;
};
