/*
 * Turns a click on an active text box into a request to the user interface to open its text entry.
 */
#include "editcore/elements/textbox/Interaction_EditGText.h"

#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/textbox/GText.h"
#include "editcore/interaction/InteractionCategory.h"

uint32_t Interaction_EditGText::get_category() const { return InteractionCategory::kModify; }

void Interaction_EditGText::on_click() {
  auto* text = dynamic_cast<GText*>(element);
  // An element that is not a GText casts to null, so the click does nothing.
  if (!editcore_ || !text || !text->is_active()) return;
  // The element must still be in the document.
  if (editcore_->get_element_by_id(text->get_id()).get() != text) return;
  if (EditCoreUIControl* ui = editcore_->get_ui_control()) ui->open_text_entry(text->get_id());
}
