#pragma once
// A tap on the segment of the active flat reference opens the value entry
// for its length again.

#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/Interaction_ClickOnPolygon.h"

class GFlatRef;

class Interaction_SelectFlatRef : public Interaction_ClickOnPolygon {
 public:
  // The reference (not owned) is the owner; the click area is the segment between its points.
  explicit Interaction_SelectFlatRef(GFlatRef* reference);
  // 9: selects.
  uint32_t get_category() const override { return InteractionCategory::kModify | InteractionCategory::kActivate; }
  // Opens the value entry of the reference's length.
  void on_click() override;

 private:
  GFlatRef* reference_;
};
