#pragma once
// Removes the tapped corner of a rounded polyline: press and release within
// reach of the corner's arc midpoint.

#include <cstdint>
#include <string>
#include <utility>

#include "editcore/interaction/Interaction.h"
#include "editcore/interaction/InteractionCategory.h"

class GRoundedPolyline;

class Interaction_RoundedPolyline_DeletePoint : public Interaction {
 public:
  // Bound to the element (not owned).
  explicit Interaction_RoundedPolyline_DeletePoint(GRoundedPolyline* element);

  // 8: modifies an element.
  uint32_t get_category() const override { return InteractionCategory::kModify; }
  void deactivate() override;
  double get_priority_class() const override { return 1000; }
  // The distance of the last press over the reach (lower wins).
  double get_priority_distance() const override { return distance_; }
  void touchDown(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // Removes the corner.
  TouchIdSet activate() override;
  // A handle at every corner.
  void draw(EditCoreGraphics* graphics, uint64_t frame_flags) override;
  std::string get_debug_name() const override { return "RoundedPolyline_DeletePoint"; }
  GRoundedPolyline* get_element() const { return element_; }

 private:
  // (corner, distance over the reach) nearest to an image point.
  std::pair<uint32_t, double> nearest(const Touch& touch) const;

  int32_t touch_id_ = -1;
  double distance_ = 0;
  uint32_t corner_id_ = 0;
  bool taken_ = false;
  GRoundedPolyline* element_;
};
