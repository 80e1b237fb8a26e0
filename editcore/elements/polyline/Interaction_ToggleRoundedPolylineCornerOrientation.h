#pragma once
// A double tap on a corner of a rounded polyline reverses its turn. It keeps
// a copy of the corner radius, which the element refreshes whenever it
// recomputes the corner.

#include <cstdint>
#include <memory>

#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/Interaction_DoubleClick.h"

class GRoundedPolyline;

class Interaction_ToggleRoundedPolylineCornerOrientation : public Interaction_DoubleClick {
 public:
  // The element (not owned) and the corner's point number.
  Interaction_ToggleRoundedPolylineCornerOrientation(GRoundedPolyline* element, uint32_t corner_id);

  // 8: modifies an element.
  uint32_t get_category() const override { return InteractionCategory::kModify; }
  // Within twice the corner radius (image units) of the arc midpoint; a
  // sharp corner is never hit.
  Hit hit_test(const GPoint& point, const EditCoreGraphics* graphics) override;
  // Reverses the corner's turn, as undo step "toggle-rounded-polyline-corner-orientation".
  void on_double_click(const std::shared_ptr<DoubleClickPosition>& position) override;

  // The corner radius (plane) as of the last recomputation.
  void set_radius(double radius) { radius_copy_ = radius; }
  double get_radius() const { return radius_copy_; }
  GRoundedPolyline* get_element() const { return element_; }
  uint32_t get_corner_id() const { return corner_id_; }

 private:
  GRoundedPolyline* element_;
  uint32_t corner_id_;
  double radius_copy_ = 0;
};
