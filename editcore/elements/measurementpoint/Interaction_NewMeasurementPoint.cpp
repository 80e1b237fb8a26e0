/*
 * Creates a measurement point under the finger, lets it follow with snapping, and asks for its
 * value on release. touchDown puts the point into the document at once and opens an undo step that
 * stays open through the moves, until touchUp closes it after the value entry. The state goes from
 * Inactive to Ready on the press, to Active through activate, and back on release; moves count in
 * both later states. settle_drawing and drop_drawing deal with a press that ends otherwise, by
 * closing the step or removing the point.
 */
#include "editcore/elements/measurementpoint/Interaction_NewMeasurementPoint.h"

#include "base/core/SinglePrecision.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/measurementpoint/GMeasurementPoint.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/TouchIdSet.h"
#include "editcore/labels/Label.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"

Interaction_NewMeasurementPoint::Interaction_NewMeasurementPoint() = default;

ToolStarterMakers::Maker Interaction_NewMeasurementPoint::maker() {
  return [](const ToolStarterMakers::Arguments&) { return std::make_shared<Interaction_NewMeasurementPoint>(); };
}

Interaction_NewMeasurementPoint::~Interaction_NewMeasurementPoint() { creation_step_.close(); }

void Interaction_NewMeasurementPoint::touchDown(const Touch& touch) {
  // Another finger that comes down while a point is being placed is ignored.
  if (state_ != InteractionState::Inactive || !editcore_) return;
  EditCore& core = *editcore_;
  creation_step_.close();
  creation_step_ = core.get_undo_history().begin_step(false, "new-measurement-point", nullptr);
  // Styling and adding the new point are the creation itself, not steps of
  // their own: the step records whatever the release or Escape decides, and
  // a cancelled press leaves no step behind.
  UndoOp quiet = core.get_undo_history().suppress();
  touch_track_.clear();
  touch_track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);

  element_ = std::make_shared<GMeasurementPoint>();
  element_->setEditCore(&core);
  // The prototype's settings and then the image's are applied before the point is added, while
  // undo recording is suppressed.
  core.get_element_prototypes().copy_to_new_element(element_);
  core.get_image_settings().apply_to_element(element_);

  element_->add_snap_elements(snap_list_, 0);
  GPoint p = touch.image_position;
  // Snapping needs the graphics for its radius in millimetres; without them the point stays
  // exactly under the finger.
  if (touch.graphics) {
    const SnapResult r =
        snap_list_.snap(*touch.graphics, p, EditCorePreferences::snapping_prefs().touch_snap_radius_mm);
    if (r.snapped) p = r.point;
  }
  element_->set_point(0, p);
  // Filled again, which also forgets the press's snap.
  element_->add_snap_elements(snap_list_, 0);
  snapped_ = false;

  // The id has to be set before the point is added, as settle_drawing later looks the point up by
  // it.
  element_->set_id(core.get_unused_element_id());
  core.add_element(element_);
  quiet.close();
  touch_id_ = touch.id;
  view_position_ = touch.view_position;
  state_ = InteractionState::Ready;
  element_->needs_redraw();
}

void Interaction_NewMeasurementPoint::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !element_) return;
  touch_track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);
  GPoint p = touch.image_position;
  if (touch.graphics) {
    const EditCoreGraphics& graphics = *touch.graphics;
    // A caught point is held with the drag radius, whatever the finger's speed. Once it slips out,
    // the same event goes on to look for a new snap.
    if (snapped_) {
      const SnapResult held = snap_list_.snap(graphics, p, EditCorePreferences::snapping_prefs().drag_snap_radius_mm);
      if (held.snapped) {
        element_->set_point(1, held.point);
        return;
      }
      snapped_ = false;
    }
    // The radius for a new catch follows from how far the finger moved within the speed window,
    // converted to millimetres on the display.
    const double movement = touch_track_.movement_within(InteractionConstants::get().speed_window);
    const double radius = round_to_single(snap_radius_for_touch(graphics.convertLength_NormToDisplayMM(movement)));
    const SnapResult r = snap_list_.snap(graphics, p, radius);
    if (r.snapped) {
      snapped_ = true;
      p = r.point;
    }
  }
  element_->set_point(1, p);
}

void Interaction_NewMeasurementPoint::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  EditCore& core = *editcore_;
  if (EditCoreUIControl* ui = core.get_ui_control()) ui->close_magnifier(magnifier_id_, 0);
  magnifier_id_ = -1;
  state_ = InteractionState::Inactive;
  core.needsRedraw(1);
  // This copy keeps the point alive through the value entry, even if element_ is reset meanwhile.
  const std::shared_ptr<GMeasurementPoint> element = element_;
  if (element) {
    const std::shared_ptr<Label> label = element->get_label(0);
    // The entry runs inside the open step: point and first value are one step.
    if (label && !label->is_hidden()) element->request_value_entry(0);
  }
  creation_step_.set_changed(true);
  // Closed before new_element_finished, so whatever that call does is outside the creation step.
  creation_step_.close();
  core.new_element_finished(element ? element->get_id() : 0);
}

// Opens the magnifier at the place of the press and claims that one touch. From here on draw also
// shows the snap list.
TouchIdSet Interaction_NewMeasurementPoint::activate() {
  state_ = InteractionState::Active;
  if (editcore_ && editcore_->get_ui_control())
    magnifier_id_ = editcore_->get_ui_control()->open_magnifier_for_element(element_, 0, view_position_);
  return make_touch_id_set(touch_id_);
}

void Interaction_NewMeasurementPoint::draw(EditCoreGraphics* graphics, uint64_t /*frame_flags*/) {
  if (state_ == InteractionState::Active && graphics) snap_list_.draw(*graphics);
}

std::string Interaction_NewMeasurementPoint::get_debug_name() const { return "new measurement-point"; }

void Interaction_NewMeasurementPoint::settle_drawing() {
  // A point the press added stays in the document, so its creation is a step.
  if (editcore_ && creation_step_.is_active())
    creation_step_.set_changed(element_ != nullptr && editcore_->get_element_by_id(element_->get_id()) == element_);
  creation_step_.close();
}

void Interaction_NewMeasurementPoint::drop_drawing() {
  if (element_ && editcore_) editcore_->remove_element(element_);
  element_.reset();
}
