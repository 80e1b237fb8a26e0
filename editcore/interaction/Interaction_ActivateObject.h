#pragma once
// A tap on an element that measures its own distance activates it (or
// completes an attachment, in the attach modes).

#include "editcore/interaction/Interaction_ClickOnObject.h"

class Interaction_ActivateObject : public Interaction_ClickOnObject {
 public:
  // 1: activates an element.
  uint32_t get_category() const override;
  // A click on the element that owns the distance object.
  void on_click() override;
};
