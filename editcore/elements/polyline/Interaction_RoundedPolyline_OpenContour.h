#pragma once
// Opens a closed rounded polyline at the tapped side.

#include <cstdint>
#include <string>

#include "editcore/interaction/Interaction.h"
#include "editcore/interaction/InteractionCategory.h"

class GRoundedPolyline;

class Interaction_RoundedPolyline_OpenContour : public Interaction {
 public:
  // Bound to the element (not owned).
  explicit Interaction_RoundedPolyline_OpenContour(GRoundedPolyline* element);

  // 8: modifies an element.
  uint32_t get_category() const override { return InteractionCategory::kModify; }
  void deactivate() override;
  double get_priority_class() const override { return 1000; }
  // The distance of the last press over the reach (lower wins).
  double get_priority_distance() const override { return distance_; }
  // Ready at once on a side of a closed contour.
  void touchDown(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // Cuts the side and returns the element to corner moving; takes no touch.
  TouchIdSet activate() override;
  void draw(EditCoreGraphics*, uint64_t) override {}
  std::string get_debug_name() const override { return "RoundedPolyline_OpenContour"; }
  GRoundedPolyline* get_element() const { return element_; }

 private:
  int32_t touch_id_ = -1;
  double distance_ = 0;
  uint32_t corner_id_ = 0;
  bool taken_ = false;
  GRoundedPolyline* element_;
};
