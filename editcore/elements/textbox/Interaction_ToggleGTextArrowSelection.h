#pragma once
// A tap along a text box's arrow selects it, or unselects it when it is the
// selected one.

#include <string>

#include "editcore/interaction/Interaction_ClickOnPolygon.h"

class Interaction_ToggleGTextArrowSelection : public Interaction_ClickOnPolygon {
 public:
  // 1: selects.
  uint32_t get_category() const override;
  std::string get_debug_name() const override { return "ToggleGTextArrowSelection"; }
  void on_click() override;

  int arrow_index = 0;  // the arrow of the element it toggles
};
