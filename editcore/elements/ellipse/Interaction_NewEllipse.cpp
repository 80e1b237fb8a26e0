/*
 * Runs one drag from press to release. The press opens an undo step and adds a new ellipse to the
 * document, moves reshape it, and finish() either keeps it under a fresh id or removes it again.
 * touchUp() and settle_drawing() share finish(), so both ways of ending a drag apply the same size
 * test, while drop_drawing() discards the ellipse without that test. state_ and touch_id_ tie the
 * drag to the finger that began it.
 */
#include "editcore/elements/ellipse/Interaction_NewEllipse.h"

#include "editcore/document/ElementPrototypes.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/ellipse/GEllipse.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/undo/UndoHistory.h"

namespace {

// Copy mask of the tool's prototype settings: every style flag, not the geometry.
constexpr uint32_t kEllipsePrototypeMask = 0x6fe;

}  // namespace

Interaction_NewEllipse::~Interaction_NewEllipse() { step_.close(); }

ToolStarterMakers::Maker Interaction_NewEllipse::maker() {
  return [](const ToolStarterMakers::Arguments&) -> std::shared_ptr<Interaction> {
    return std::make_shared<Interaction_NewEllipse>();
  };
}

bool Interaction_NewEllipse::is_large_enough(const GEllipse& ellipse) {
  // The comparison is strict: points 0.05 or exactly kMinSize apart do not count as large enough.
  return point_distance(ellipse.get_point(0), ellipse.get_point(1)) > kMinSize;
}

void Interaction_NewEllipse::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_ || !point_finite(touch.image_position)) return;
  EditCore& core = *editcore_;
  // The step stays open across the whole drag; finish() decides whether it counts as a change.
  step_ = core.get_undo_history().begin_step(false, "add-ellipse", nullptr);
  {
    // Setting up an ellipse that is not in the document yet changes nothing
    // of it: a tap that leaves no ellipse must leave no step either.
    UndoOp quiet = core.get_undo_history().suppress();
    element_ = std::make_shared<GEllipse>();
    element_->setEditCore(&core);
    if (auto prototype = core.get_element_prototypes().get("ellipse"))
      element_->copy_settings_from(prototype, kEllipsePrototypeMask, {});
    core.get_image_settings().apply_to_element(element_);
    element_->set_point(0, touch.image_position);
    element_->set_axes_through_point(touch.image_position);
  }
  state_ = InteractionState::Ready;
  touch_id_ = touch.id;
  core.add_element(element_);
  element_->needs_redraw();
}

void Interaction_NewEllipse::touchMove(const Touch& touch) {
  // element_ is tested too, because finish() and drop_drawing() release the ellipse.
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !element_) return;
  if (!point_finite(touch.image_position)) return;
  element_->set_axes_through_point(touch.image_position);
}

int32_t Interaction_NewEllipse::finish() {
  int32_t id = 0;
  if (element_ && editcore_) {
    if (is_large_enough(*element_)) {
      // An id is taken for a kept ellipse alone, so a mere tap uses none up.
      element_->set_id(editcore_->get_unused_element_id());
      id = element_->get_id();
    } else {
      UndoOp quiet = editcore_->get_undo_history().suppress();
      editcore_->remove_element(element_);
    }
  }
  // The id doubles as the verdict: 0 means nothing was kept. It has to be set before close() ends
  // the step.
  step_.set_changed(id != 0);
  step_.close();
  element_.reset();
  return id;
}

void Interaction_NewEllipse::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_) return;
  const int32_t id = finish();
  state_ = InteractionState::Inactive;
  if (!editcore_) return;
  editcore_->needsRedraw(1);
  // The id is 0 here when the ellipse was too small and has been removed.
  editcore_->new_element_finished(id);
}

TouchIdSet Interaction_NewEllipse::activate() {
  state_ = InteractionState::Active;
  return make_touch_id_set(touch_id_);
}

void Interaction_NewEllipse::settle_drawing() {
  if (!editcore_) {
    element_.reset();
    return;
  }
  // Kept in an unchanged step it would modify the document unseen.
  finish();
}

void Interaction_NewEllipse::drop_drawing() {
  remove_quietly(element_);
  element_.reset();
}
