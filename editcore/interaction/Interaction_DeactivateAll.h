#pragma once
// A tap on empty canvas clears the active element. Its class is the lowest,
// so it wins only when nothing else claims the tap. The EditCore owns one.

#include <cstdint>

#include "editcore/interaction/Interaction.h"

class Interaction_DeactivateAll : public Interaction {
 public:
  // 2: deactivates all elements.
  uint32_t get_category() const override;
  // 1.
  double get_priority_class() const override;
  // 1.
  double get_priority_distance() const override;
  // Follows a new touch only when inactive and while nothing runs.
  void touchDown(const Touch& touch) override;
  void touchMove(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  void touchCancel(const Touch& touch) override;
  // Deactivates every element (telling the user interface) and leaves the running interactions.
  TouchIdSet activate() override;
  // "DeactivateAll".
  std::string get_debug_name() const override;

 private:
  int32_t touch_id_ = -1;
  GPoint press_position_;
};
