/*
 * Turns one touch into a new flat reference. A press opens an undo step and adds a bar with both
 * ends at the finger, activation opens the magnifier, moves drag end 1 with snapping, and the
 * release keeps or removes the bar. The state runs from Inactive through Ready and Active back to
 * Inactive, and touches with another id are ignored in between. Each way of ending the drawing
 * marks the step as changed or not before closing it.
 */
#include "editcore/elements/flatref/Interaction_NewFlatRef.h"

#include <cmath>

#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/flatref/GFlatRef.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/TapDistance.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"

namespace {

bool finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Release and settling share this test, so both keep exactly the same bars. The limit is also the
// one below which no bar polygons are made.
bool long_enough(const GFlatRef& r) { return point_distance(r.get_point(0), r.get_point(1)) > GFlatRef::kMinLength; }

}  // namespace

Interaction_NewFlatRef::~Interaction_NewFlatRef() = default;

ToolStarterMakers::Maker Interaction_NewFlatRef::maker() {
  return [](const ToolStarterMakers::Arguments&) -> std::shared_ptr<Interaction> {
    return std::make_shared<Interaction_NewFlatRef>();
  };
}

void Interaction_NewFlatRef::touchDown(const Touch& touch) {
  // A second finger during a drawing is ignored, as the state is no longer Inactive.
  if (state_ != InteractionState::Inactive || !editcore_ || !finite(touch.image_position)) return;
  step_ = editcore_->get_undo_history().begin_step(false, "add-flatref", nullptr);
  // The bar's own steps stay quiet: the drawing is one step or, too short, none.
  UndoOp quiet = editcore_->get_undo_history().suppress();
  track_.clear();
  track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);
  new_reference_ = std::make_shared<GFlatRef>();
  new_reference_->setEditCore(editcore_);
  editcore_->get_element_prototypes().copy_to_new_element(new_reference_);
  editcore_->get_image_settings().apply_to_element(new_reference_);
  new_reference_->set_point(0, touch.image_position);
  new_reference_->set_point(1, touch.image_position);
  snap_list_.clear();
  snapped_ = false;
  if (touch.graphics) {
    // Only the start is moved to the snapped point; end 1 stays under the finger.
    const SnapResult r = snap_list_.snap(*touch.graphics, touch.image_position,
                                         EditCorePreferences::snapping_prefs().touch_snap_radius_mm);
    new_reference_->set_point(0, r.point);
  }
  // Needs the final start point, because the moving end snaps to axes that run through it.
  new_reference_->add_snap_elements(snap_list_, 1);
  editcore_->add_element(new_reference_);
  touch_id_ = touch.id;
  down_view_position_ = touch.view_position;
  // Moves are accepted from here on, but the snap lines are drawn only once activate has run.
  state_ = InteractionState::Ready;
  new_reference_->notify_changed();
}

TouchIdSet Interaction_NewFlatRef::activate() {
  state_ = InteractionState::Active;
  if (editcore_ && new_reference_)
    if (EditCoreUIControl* ui = editcore_->get_ui_control())
      magnifier_id_ = ui->open_magnifier_for_element(new_reference_, 1, down_view_position_);
  return make_touch_id_set(touch_id_);
}

void Interaction_NewFlatRef::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !new_reference_) return;
  if (!finite(touch.image_position)) return;
  track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);
  UndoOp quiet = editcore_->get_undo_history().suppress();
  GPoint position = touch.image_position;
  bool held = false;
  if (touch.graphics) {
    const CorePrefs_Snapping& prefs = EditCorePreferences::snapping_prefs();
    // A snap already caught is tested first, with the drag radius and against the finger's own
    // position rather than the snapped point. That way the finger can pull away from it.
    if (snapped_) {
      const SnapResult r = snap_list_.snap(*touch.graphics, position, prefs.drag_snap_radius_mm);
      if (r.snapped) {
        position = r.point;
        held = true;
      }
    }
    // With no snap held, the radius depends on the finger's recent speed. A snap lost above can be
    // replaced by another one in the same move.
    if (!held) {
      snapped_ = false;
      const double speed = image_length_to_display_mm(
          track_.movement_within(InteractionConstants::get().speed_window), touch.graphics);
      const SnapResult r = snap_list_.snap(*touch.graphics, position, snap_radius_for_touch(speed));
      if (r.snapped) {
        snapped_ = true;
        position = r.point;
      }
    }
  }
  new_reference_->notify_changed();
  new_reference_->set_point(1, position);
  if (EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr)
    ui->move_magnifier(magnifier_id_, position, touch.view_position);
}

void Interaction_NewFlatRef::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  int32_t id = 0;
  // Moving the pointer out ends the drawing for touchMove and draw, while the local one keeps the
  // bar alive for the value entry at the end.
  std::shared_ptr<GFlatRef> reference = std::move(new_reference_);
  const bool kept = reference && long_enough(*reference);
  {
    UndoOp quiet = editcore_->get_undo_history().suppress();
    if (kept) {
      // Only a kept bar gets an id and the unattached elements. For a bar that is too short, id
      // stays 0 and is reported as such to new_element_finished.
      id = editcore_->get_unused_element_id();
      reference->set_id(id);
      editcore_->attach_elements_to_new_reference(id);
    } else if (reference) {
      editcore_->remove_element(reference);
    }
  }
  close_magnifier();
  state_ = InteractionState::Inactive;
  editcore_->needsRedraw(1);
  step_.set_changed(kept);
  step_.close();
  editcore_->new_element_finished(id);
  // Comes after the step is closed, so the value entry starts outside the undo step of the
  // drawing.
  if (kept) reference->request_value_entry(0);
}

void Interaction_NewFlatRef::drop_drawing() {
  remove_quietly(new_reference_);
  new_reference_.reset();
  step_.set_changed(false);
  step_.close();
}

void Interaction_NewFlatRef::settle_drawing() {
  if (new_reference_ && editcore_) {
    // Closed now, so that no open step outlives the drawing.
    const bool kept = long_enough(*new_reference_);
    // Removal comes before the step is closed and before the pointer is reset, since it needs both
    // the element and its host.
    if (!kept) remove_quietly(new_reference_);
    step_.set_changed(kept);
    step_.close();
  }
  new_reference_.reset();
}

void Interaction_NewFlatRef::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (!graphics) return;
  if (state_ == InteractionState::Active) snap_list_.draw(*graphics);
  // Bit 1 makes the bar draw its grid although it is not the active element.
  if (new_reference_) new_reference_->draw(*graphics, frame_flags | 1);
}
