/*
 * Ties a label to the element that owns it and to its place beside the geometry. The parent is
 * held as a plain pointer with a liveness token next to it, which lock_parent consults.
 */
#include "editcore/labels/Label.h"

Label::Label() = default;

Label::~Label() = default;

void Label::set_parent(GElement* parent) {
  parent_ = parent;
  parent_liveness_ = parent ? parent->liveness() : std::weak_ptr<void>();
}

std::shared_ptr<GElement> Label::lock_parent() const {
  // The token is tested first, because parent_ must not be dereferenced once the parent is
  // destroyed.
  if (!parent_ || parent_liveness_.expired()) return nullptr;
  return parent_->weak_from_this().lock();
}

void Label::set_anchor(const GPoint& position, const GVector& direction) {
  GVector d = direction;
  // Replaced before the comparison, so repeating a (0, 0) direction counts as unchanged.
  if (d.x == 0 && d.y == 0) d = GVector(1, 0);
  if (position == anchor_position_ && d == anchor_direction_) return;
  anchor_position_ = position;
  anchor_direction_ = d;
  needs_redraw();
}

int Label::get_category() const { return 0; }

void Label::collect_interactions(std::vector<InteractionEntry>& /*entries*/) {}

bool Label::is_active_with_parent() const { return is_active() && (!parent_ || parent_->is_active()); }
