/*
 * Supplies neutral defaults, so that a subclass overrides only what its gesture needs. Nothing
 * here moves the state away from Inactive; a subclass has to do that itself in its touch or timer
 * methods.
 */
#include "editcore/interaction/Interaction.h"

#include "editcore/editor/EditCore.h"

Interaction::~Interaction() = default;

void Interaction::setEditCore(EditCore* editcore) { editcore_ = editcore; }

// Touches only the state; unlike deactivate it leaves a running interaction registered at the
// EditCore.
void Interaction::reset() { state_ = InteractionState::Inactive; }

bool Interaction::finish_on_cancel() { return false; }

void Interaction::deactivate() {
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->unregister_interaction(this, false);
}

double Interaction::get_priority_class() const { return 1000.0; }

// Halfway along the tap distances, which run from 0 on the target to 1 at the reach, so a tap at
// 0.3 in the same class wins.
double Interaction::get_priority_distance() const { return 0.5; }

bool Interaction::is_exclusive() const { return false; }

void Interaction::touchDown(const Touch&) {}

void Interaction::touchMove(const Touch&) {}

void Interaction::touchUp(const Touch&) {}

void Interaction::touchCancel(const Touch&) {}

void Interaction::on_timer(double) {}

bool Interaction::can_activate() const { return true; }

void Interaction::draw(EditCoreGraphics*, uint64_t) {}

bool Interaction::is_pressed() const { return false; }

MagnifierDirection Interaction::get_magnifier_direction(int32_t) const { return MagnifierDirection(); }

GPoint Interaction::get_magnifier_center(int32_t) const { return GPoint(0.0, 0.0); }

std::string Interaction::get_debug_name() const { return "unnamed"; }
