/*
 * Places a new element with a press, lets the same touch drag one of its points, and records the
 * whole as one undo step. The calls build on each other: begin_placement opens the step,
 * snapped_press finds the point, and placed hands over the element and makes the touch count.
 * After that, finish_placement completes the placement, while touchCancel and deactivate end it
 * early. element_ and undo_op_ are shared by all these paths.
 */
#include "editcore/interaction/Interaction_PlaceElement.h"

#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/element/GElement.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/TouchIdSet.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"

Interaction_PlaceElement::Interaction_PlaceElement(int32_t moved_point) : moved_point_(moved_point) {}

// An interaction destroyed in the middle of a placement does not leave its step open.
Interaction_PlaceElement::~Interaction_PlaceElement() { undo_op_.close(); }

uint32_t Interaction_PlaceElement::get_category() const { return InteractionCategory::kCreate; }

// Returns false while a placement runs or without an EditCore, and then opens no step. state_
// stays Inactive until placed(), so moves in between are ignored.
bool Interaction_PlaceElement::begin_placement(const Touch& touch, const char* step_label) {
  if (state_ != InteractionState::Inactive || !editcore_) return false;
  track_.clear();
  track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);
  undo_op_.close();
  undo_op_ = editcore_->get_undo_history().begin_step(false, step_label, nullptr);
  return true;
}

GPoint Interaction_PlaceElement::snapped_press(const Touch& touch) {
  if (!touch.graphics) return touch.image_position;
  // A press on a corner holds it while the pointer stays near (the list
  // remembers the snap for the moves).
  const SnapResult r = snap_list_.snap(*touch.graphics, touch.image_position,
                                       EditCorePreferences::snapping_prefs().touch_snap_radius_mm);
  return r.snapped ? r.point : touch.image_position;
}

void Interaction_PlaceElement::placed(const Touch& touch, std::shared_ptr<GElement> element) {
  element_ = std::move(element);
  // Ready at once: the press alone is enough, without any movement.
  state_ = InteractionState::Ready;
  touch_id_ = touch.id;
  if (element_) element_->needs_redraw();
}

void Interaction_PlaceElement::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !element_) return;
  // Records the raw position, not the snapped one, so the snapping judges the real path of the
  // finger.
  track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);
  GPoint p = touch.image_position;
  if (touch.graphics) p = snap_list_.snap_touch(*touch.graphics, track_, p);
  element_->set_point(moved_point_, p);
}

// Also checks the EditCore, which finish_placement uses without a test of its own.
bool Interaction_PlaceElement::is_placing_release(const Touch& touch) const {
  return state_ != InteractionState::Inactive && touch.id == touch_id_ && editcore_;
}

int32_t Interaction_PlaceElement::finish_placement(bool activate) {
  EditCore& core = *editcore_;
  state_ = InteractionState::Inactive;
  core.needsRedraw(1);
  // Without an element the id is 0, and that is what the caller and the EditCore get.
  const int32_t id = element_ ? element_->get_id() : 0;
  if (activate) core.activateGElement(id);
  // Set before closing so that the step counts as a change; new_element_finished is called only
  // after the step is closed.
  undo_op_.set_changed(true);
  undo_op_.close();
  core.new_element_finished(id);
  return id;
}

void Interaction_PlaceElement::touchCancel(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_) return;
  if (element_ && editcore_) editcore_->remove_element(element_);
  // With element_ empty, deactivate() marks the step as unchanged, so a cancelled placement is not
  // recorded as one.
  element_.reset();
  deactivate();
}

TouchIdSet Interaction_PlaceElement::activate() {
  state_ = InteractionState::Active;
  return make_touch_id_set(touch_id_);
}

void Interaction_PlaceElement::deactivate() {
  state_ = InteractionState::Inactive;
  EditCore* core = editcore_;
  if (!core) {
    undo_op_.close();
    return;
  }
  core->needsRedraw(1);
  if (EditCoreUIControl* ui = core->get_ui_control()) ui->new_element_finished(false, 0);
  // An element the press placed stays in the image, so its placement is a step.
  if (undo_op_.is_active())
    undo_op_.set_changed(element_ != nullptr && core->get_element_by_id(element_->get_id()) == element_);
  undo_op_.close();
  core->unregister_interaction(this, true);
}

void Interaction_PlaceElement::draw(EditCoreGraphics* graphics, uint64_t /*frame_flags*/) {
  // The snap marks show only while the placement is Active, not while it is Ready.
  if (state_ == InteractionState::Active && graphics) snap_list_.draw(*graphics);
}
