/*
 * Binds a double tap at point 1 of an angle to a switch of its orientation, recorded as an undo
 * step when an editor is attached; a null angle is ignored.
 */
#include "editcore/elements/angle/Interaction_ToggleAngleOrientation.h"

#include "editcore/editor/EditCore.h"
#include "editcore/elements/angle/GAngle.h"

Interaction_ToggleAngleOrientation::Interaction_ToggleAngleOrientation(GAngle* angle, double radius)
    : angle_(angle) {
  set_point(angle, 1, radius);
}

void Interaction_ToggleAngleOrientation::on_double_click(const std::shared_ptr<DoubleClickPosition>&) {
  if (!angle_) return;
  UndoOp step;
  if (editcore_) step = editcore_->get_undo_history().begin_step(true, "toggle-angle-orientation", angle_);
  angle_->toggle_orientation();
  step.set_changed(true);
}
