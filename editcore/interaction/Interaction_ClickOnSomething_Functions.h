#pragma once
// A tap whose distance and action are function objects the owner supplies.
// Calling an empty one throws std::bad_function_call: the owner must set both.

#include <functional>

#include "editcore/interaction/Interaction_ClickOnSomething.h"

class Interaction_ClickOnSomething_Functions : public Interaction_ClickOnSomething {
 public:
  // 1: activates an element.
  uint32_t get_category() const override;
  // The distance function's answer (image units).
  double distance_to(const GPoint& point) override;
  // Calls the click function.
  void on_click() override;

  std::function<double(const GPoint&)> distance_function;
  std::function<void()> click_function;
};
