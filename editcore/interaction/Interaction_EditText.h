#pragma once
// The interaction that opens the editing of a label's text or value when the
// user clicks on the label. The label describes where its text lies as a
// capsule (a segment with a radius), written after each of its layouts.

#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction.h"

class Interaction_EditText : public Interaction {
 public:
  Interaction_EditText() = default;

  // Stores the capsule: radius in image units around the segment p0–p1
  // (image coordinates).
  void set_capsule(double radius, const GPoint& p0, const GPoint& p1);
  double get_radius() const { return radius_; }
  const GPoint& get_p0() const { return p0_; }
  const GPoint& get_p1() const { return p1_; }

  // Whether a touch at point (image coordinates) hits the capsule: its
  // distance to the segment, divided by the larger of radius × display_scale
  // and min_touch_distance, is at most 1. A capsule with NaN parts is never hit.
  bool is_hit(const GPoint& point, double display_scale, double min_touch_distance) const;

  // Interaction
  uint32_t get_category() const override;
  TouchIdSet activate() override;
  std::string get_debug_name() const override;

 private:
  double radius_ = 0.0;
  GPoint p0_;
  GPoint p1_;
};
