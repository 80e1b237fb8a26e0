/*
 * Ends a drawing tool and releases what it held. On a cancel, drop_drawing runs before deactivate,
 * so settle_drawing already sees what the drop left behind.
 */
#include "editcore/interaction/Interaction_NewElement.h"

#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"

void Interaction_NewElement::touchCancel(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_) return;
  drop_drawing();
  deactivate();
}

void Interaction_NewElement::deactivate() {
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->needsRedraw(1);
  close_magnifier();
  if (EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr) ui->new_element_finished(false, 0);
  settle_drawing();
  if (editcore_) editcore_->unregister_interaction(this, true);
}

void Interaction_NewElement::drop_drawing() {}

void Interaction_NewElement::remove_quietly(const std::shared_ptr<GElement>& element) {
  if (!editcore_ || !element) return;
  // Kept in a local so that recording stays suppressed until the removal below is done.
  UndoOp quiet = editcore_->get_undo_history().suppress();
  editcore_->remove_element(element);
}

void Interaction_NewElement::close_magnifier() {
  EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr;
  if (ui && magnifier_id_ != -1) ui->close_magnifier(magnifier_id_, 0);
  // Reset even without a user interface, so a second call has nothing to close.
  magnifier_id_ = -1;
}
