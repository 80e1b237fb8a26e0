#pragma once
// A tap on a label: the first tap activates its element, the next makes the
// label the active one, the one after opens its value entry. The label
// writes where its text lies as a capsule, a segment (the label line) with a
// radius (half its thickness), after each of its layouts; the element sets
// whose label it is.

#include <cstdint>

#include "editcore/geometry/GPoint.h"
#include "editcore/interaction/Interaction.h"

class GElement;

class Interaction_EditText : public Interaction {
 public:
  Interaction_EditText() = default;

  // The element whose label this is (not owned) and the label's index in it.
  void set_label(GElement* element, int32_t label_index) {
    element_ = element;
    label_index_ = label_index;
  }
  GElement* get_element() const { return element_; }
  int32_t get_label_index() const { return label_index_; }

  // Stores the capsule: half width (image units) around the label line
  // p0–p1 (image coordinates).
  void set_capsule(double radius, const GPoint& p0, const GPoint& p1);
  double get_radius() const { return radius_; }
  const GPoint& get_p0() const { return p0_; }
  const GPoint& get_p1() const { return p1_; }

  // Whether a touch at point (image coordinates) hits the capsule: its
  // distance to the segment, divided by the larger of radius × display_scale
  // and min_touch_distance, is at most 1. A capsule with NaN parts is never hit.
  bool is_hit(const GPoint& point, double display_scale, double min_touch_distance) const;

  // Interaction
  // 9: activates an element and modifies it.
  uint32_t get_category() const override;
  // 1100.
  double get_priority_class() const override;
  // The tap distance of the followed touch: its distance from the label line
  // over the larger of 1.75 half widths and the tap reach.
  double get_priority_distance() const override;
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // Not while the element and the label are active and the value is locked.
  bool can_activate() const override;
  // Activates the element, or makes the label active, or opens the value
  // entry, then leaves the running interactions.
  TouchIdSet activate() override;
  // "edit-text".
  std::string get_debug_name() const override;

 private:
  GElement* element_ = nullptr;
  int32_t label_index_ = 0;
  double radius_ = 0.0;
  GPoint p0_;
  GPoint p1_;
  GPoint press_position_;
  int32_t touch_id_ = -1;
  double tap_distance_ = 0.0;
};
