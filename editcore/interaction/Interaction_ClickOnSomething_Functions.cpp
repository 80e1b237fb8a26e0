/*
 * Forwards measuring and acting to the owner's function objects; click_function runs inside
 * activate, so it must not destroy this interaction.
 */
#include "editcore/interaction/Interaction_ClickOnSomething_Functions.h"

#include "editcore/interaction/InteractionCategory.h"

uint32_t Interaction_ClickOnSomething_Functions::get_category() const { return InteractionCategory::kActivate; }

double Interaction_ClickOnSomething_Functions::distance_to(const GPoint& point) { return distance_function(point); }

void Interaction_ClickOnSomething_Functions::on_click() { click_function(); }
