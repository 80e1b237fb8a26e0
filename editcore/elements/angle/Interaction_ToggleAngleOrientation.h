#pragma once
// A double tap on an angle's vertex shows the other sweep between its legs.
// Two toggles of one angle in a row are one undo step.

#include <memory>

#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/Interaction_DoubleClick.h"

class GAngle;

class Interaction_ToggleAngleOrientation : public Interaction_DoubleClick {
 public:
  // The angle (not owned) whose vertex, within radius image units, is the target.
  Interaction_ToggleAngleOrientation(GAngle* angle, double radius);

  // 8: modifies an element.
  uint32_t get_category() const override { return InteractionCategory::kModify; }
  // "toggle-angle-orientation", merged per angle.
  void on_double_click(const std::shared_ptr<DoubleClickPosition>& position) override;

 private:
  GAngle* angle_;
};
