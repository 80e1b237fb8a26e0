/*
 * Turns a completed tap along a polygon into a click on its element, reported to the EditCore by
 * id.
 */
#include "editcore/interaction/Interaction_ActivateAlongPolygon.h"

#include "editcore/editor/EditCore.h"
#include "editcore/element/GElement.h"
#include "editcore/interaction/InteractionCategory.h"

uint32_t Interaction_ActivateAlongPolygon::get_category() const { return InteractionCategory::kActivate; }

void Interaction_ActivateAlongPolygon::touchDown(const Touch& touch) {
  // Only new presses are refused; moves and releases of a touch already followed still reach the
  // base class.
  if (editcore_ && editcore_->has_registered_interactions()) return;
  Interaction_ClickOnPolygon::touchDown(touch);
}

void Interaction_ActivateAlongPolygon::on_click() {
  if (editcore_ && element) editcore_->on_element_clicked(element->get_id());
}
