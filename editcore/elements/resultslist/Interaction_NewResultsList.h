#pragma once
// The results-list tool: a press places a new list's centre at the snapped
// press position; the list follows the touch until the release records the
// step "new-results-list".

#include "editcore/interaction/Interaction_PlaceElement.h"

class Interaction_NewResultsList : public Interaction_PlaceElement {
 public:
  Interaction_NewResultsList();

  void touchDown(const Touch& touch) override;
  void touchUp(const Touch& touch) override;
  std::string get_debug_name() const override { return "new resultslist"; }
};
