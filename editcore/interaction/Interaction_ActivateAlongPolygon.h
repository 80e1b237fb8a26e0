#pragma once
// A tap on an element's outline activates the element (or completes an
// attachment, in the attach modes).

#include "editcore/interaction/Interaction_ClickOnPolygon.h"

class Interaction_ActivateAlongPolygon : public Interaction_ClickOnPolygon {
 public:
  // 1: activates an element.
  uint32_t get_category() const override;
  // Ignores new touches while any interaction runs.
  void touchDown(const Touch& touch) override;
  // A click on the element.
  void on_click() override;
};
