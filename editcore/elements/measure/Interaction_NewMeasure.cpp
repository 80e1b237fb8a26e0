/*
 * Carries one touch from press to finished measure. touchDown opens undo_op_ and leaves it open
 * for the whole drag, and finish_step later closes it with the answer to whether the document
 * changed. measure_ is set up completely before it joins the document, and snap_list_ is prepared
 * twice, first for the start and then for the dragged end. touchMove and touchUp act only on the
 * touch stored in touch_id_.
 */
#include "editcore/elements/measure/Interaction_NewMeasure.h"

#include <cmath>

#include "base/core/CrashLogContext.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/undo/UndoHistory.h"
#include "editcore/elements/measure/GMeasure.h"
#include "editcore/document/ElementPrototypes.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"

namespace {

// The comparison is strict: both ends on one point give 0 and are refused, while (0, 0) to (3, 4)
// gives 5 and is kept.
bool long_enough(const GMeasure& m) {
  const GPoint a = m.get_point(0), b = m.get_point(1);
  return std::hypot(b.x - a.x, b.y - a.y) > Interaction_NewMeasure::kMinLength;
}

}  // namespace

Interaction_NewMeasure::Interaction_NewMeasure(const std::string& prototype_name)
    : prototype_name_(prototype_name) {}

// The interaction can go away in mid-drag with its step still open, so the step is closed here.
Interaction_NewMeasure::~Interaction_NewMeasure() { undo_op_.close(); }

void Interaction_NewMeasure::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_) return;
  EditCore& core = *editcore_;
  undo_op_ = core.get_undo_history().begin_step(false, "add-measure", nullptr);
  track_.clear();
  track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);

  // Setting up an element that is not yet in the document changes nothing
  // of it: a tap that leaves no measure must leave no step either.
  UndoOp quiet = core.get_undo_history().suppress();
  measure_ = std::make_shared<GMeasure>(prototype_name_);
  measure_->setEditCore(&core);
  if (EditCoreUIControl* ui = core.get_ui_control()) ui->new_element_started(measure_);
  core.get_element_prototypes().copy_to_new_element(measure_);
  core.get_image_settings().apply_to_element(measure_);

  const GPoint p = touch.image_position;
  {
    CrashLogContext context("touchDown");
    measure_->set_end_points(p.x, p.y, p.x, p.y);
  }
  measure_->add_new_element_snaps(snap_list_);
  // Without graphics there is nothing to snap with, and the raw press stays the start.
  GPoint start = p;
  if (touch.graphics)
    start = snap_list_.snap(*touch.graphics, p, EditCorePreferences::snapping_prefs().touch_snap_radius_mm).point;
  {
    CrashLogContext context("touchDown (snap)");
    measure_->set_point(0, start);
  }
  if (default_reference_ > 0) measure_->set_reference_id(default_reference_);
  // From here on the list serves point 1, the end that touchMove snaps.
  measure_->add_snap_elements(snap_list_, 1);
  // Recording must resume before add_element below, so that the adding belongs to the open step.
  quiet.close();

  state_ = InteractionState::Ready;
  touch_id_ = touch.id;
  touch_view_position_ = touch.view_position;
  core.add_element(measure_);
}

void Interaction_NewMeasure::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !measure_) return;
  track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);
  GPoint p = touch.image_position;
  if (touch.graphics) p = snap_list_.snap_touch(*touch.graphics, track_, p);
  {
    CrashLogContext context("touchMove");
    measure_->set_point(1, p);
  }
  if (editcore_ && editcore_->get_ui_control())
    editcore_->get_ui_control()->move_magnifier(magnifier_id_, measure_->get_point(1), touch.view_position);
}

void Interaction_NewMeasure::finish_step(bool keep_if_long) {
  if (!measure_) {
    undo_op_.set_changed(false);
    undo_op_.close();
    return;
  }
  const bool keep = keep_if_long && long_enough(*measure_);
  // The element leaves the document while the step is still open; the step is then marked
  // unchanged and closed.
  if (!keep && editcore_) editcore_->remove_element(measure_);
  undo_op_.set_changed(keep);
  undo_op_.close();
}

void Interaction_NewMeasure::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_) return;
  int32_t id = 0;
  // The same length test as in finish_step, so an id is taken only for a measure that will be
  // kept. It is stored in a local because measure_ is reset before new_element_finished, which
  // gets 0 when nothing was kept.
  if (measure_ && long_enough(*measure_) && editcore_) {
    measure_->set_id(editcore_->get_unused_element_id());
    measure_->update_label_layout();
    id = measure_->get_id();
  }
  finish_step(true);
  close_magnifier();
  measure_.reset();
  snap_list_.clear();
  state_ = InteractionState::Inactive;
  if (editcore_) editcore_->new_element_finished(id);
}

void Interaction_NewMeasure::drop_drawing() {
  if (measure_ && editcore_) editcore_->remove_element(measure_);
  measure_.reset();
}

void Interaction_NewMeasure::settle_drawing() {
  if (!editcore_) return;
  finish_step(true);
  measure_.reset();
  snap_list_.clear();
}

TouchIdSet Interaction_NewMeasure::activate() {
  state_ = InteractionState::Active;
  // The magnifier watches point 1, the dragged end; touchMove moves it by the id stored here.
  if (editcore_ && editcore_->get_ui_control() && measure_)
    magnifier_id_ = editcore_->get_ui_control()->open_magnifier_for_element(measure_, 1, touch_view_position_);
  return make_touch_id_set(touch_id_);
}

void Interaction_NewMeasure::draw(EditCoreGraphics* graphics, uint64_t /*frame_flags*/) {
  // Between the press and activate the state is Ready, and no snap marks are drawn.
  if (state_ == InteractionState::Active && graphics) snap_list_.draw(*graphics);
}
