#pragma once
// A tap inside an active text box opens its text entry.

#include <string>

#include "editcore/interaction/Interaction_ClickOnPolygon.h"

class Interaction_EditGText : public Interaction_ClickOnPolygon {
 public:
  // 8: modifies an element.
  uint32_t get_category() const override;
  std::string get_debug_name() const override { return "EditGText"; }
  // Asks the user interface for the entry when the element is a text box and active.
  void on_click() override;
};
