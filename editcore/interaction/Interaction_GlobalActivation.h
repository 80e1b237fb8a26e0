#pragma once
// A tap on an element makes it the active one: at the press it looks at all
// elements from the topmost down and takes the one under the finger or,
// failing that, the nearest within 3 display millimetres. Its low class lets
// handles, buttons and tools that claim the touch win. The EditCore owns one.

#include <cstdint>
#include <memory>

#include "editcore/interaction/Interaction.h"

class GElement;

class Interaction_GlobalActivation : public Interaction {
 public:
  // Reach of an element, in display millimetres.
  static constexpr double kReachMM = 3.0;

  // Stores the EditCore and converts the reach through its graphics (the
  // EditCore calls this before every event, so the reach follows the zoom).
  void setEditCore(EditCore* editcore) override;
  // 1: activates an element.
  uint32_t get_category() const override;
  // 50.
  double get_priority_class() const override;
  // 0 after a press.
  double get_priority_distance() const override;
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // Inactive, leaves the running interactions, activates the candidate.
  TouchIdSet activate() override;

  // The element a completed tap activates; empty when none.
  const std::shared_ptr<GElement>& get_candidate() const { return candidate_; }
  // Image units within which an element counts as touched.
  double get_reach() const { return reach_; }
  int32_t get_touch_id() const { return touch_id_; }

 private:
  int32_t touch_id_ = -1;
  float priority_distance_ = 0.0f;
  std::shared_ptr<GElement> candidate_;
  double reach_ = 0.0;
};
