#include "editcore/elements/resultslist/Interaction_NewResultsList.h"

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/resultslist/GResultsList.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/TouchIdSet.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"

namespace {

// Every style setting of the prototype, not its anchor.
constexpr uint32_t kListPrototypeFlags = 1790;

}  // namespace

Interaction_NewResultsList::Interaction_NewResultsList() = default;

Interaction_NewResultsList::~Interaction_NewResultsList() { undo_op_.close(); }

uint32_t Interaction_NewResultsList::get_category() const { return InteractionCategory::kCreate; }

void Interaction_NewResultsList::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_) return;
  EditCore& core = *editcore_;
  track_.clear();
  track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);
  undo_op_.close();
  undo_op_ = core.get_undo_history().begin_step(false, "new-results-list", nullptr);
  // Styling and adding are the placement itself: the release or a
  // deactivation decides the step, and a cancelled press leaves none.
  UndoOp quiet = core.get_undo_history().suppress();

  list_ = std::make_shared<GResultsList>();
  list_->setEditCore(&core);
  list_->copy_settings_from(core.get_element_prototypes().get("results-list"), kListPrototypeFlags, {});
  core.get_image_settings().apply_to_element(list_);

  // The other elements' corners, outlines and intersections: a list
  // offers nothing to snap to itself, but it is placed onto the others.
  snap_list_.clear();
  snap_list_.add_object_corner_snaps(core, list_.get());
  snap_list_.add_object_outline_snaps(core, list_.get(), 0, false, GPoint());
  snap_list_.add_circle_outline_snaps(core, list_.get());
  snap_list_.add_intersections();
  GPoint p = touch.image_position;
  if (touch.graphics) {
    // A press on a corner holds it while the pointer stays near (the list
    // remembers the snap for the moves).
    const SnapResult r =
        snap_list_.snap(*touch.graphics, p, EditCorePreferences::snapping_prefs().touch_snap_radius_mm);
    if (r.snapped) p = r.point;
  }
  list_->set_point(0, p);

  list_->set_id(core.get_unused_element_id());
  core.add_element(list_);
  quiet.close();

  state_ = InteractionState::Ready;
  touch_id_ = touch.id;
  touch_position_ = touch.view_position;
  list_->needs_redraw();
}

void Interaction_NewResultsList::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !list_) return;
  track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);
  GPoint p = touch.image_position;
  if (touch.graphics) p = snap_list_.snap_touch(*touch.graphics, track_, p);
  list_->set_point(1, p);
}

void Interaction_NewResultsList::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  EditCore& core = *editcore_;
  state_ = InteractionState::Inactive;
  core.needsRedraw(1);
  undo_op_.set_changed(true);
  undo_op_.close();
  core.new_element_finished(list_ ? list_->get_id() : 0);
}

void Interaction_NewResultsList::touchCancel(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_) return;
  if (list_ && editcore_) editcore_->remove_element(list_);
  list_.reset();
  deactivate();
}

TouchIdSet Interaction_NewResultsList::activate() {
  state_ = InteractionState::Active;
  return make_touch_id_set(touch_id_);
}

void Interaction_NewResultsList::deactivate() {
  state_ = InteractionState::Inactive;
  EditCore* core = editcore_;
  if (!core) {
    undo_op_.close();
    return;
  }
  core->needsRedraw(1);
  if (EditCoreUIControl* ui = core->get_ui_control()) ui->new_element_finished(false, 0);
  // A list the press placed stays in the image, so its placement is a step.
  if (undo_op_.is_active())
    undo_op_.set_changed(list_ != nullptr && core->get_element_by_id(list_->get_id()) == list_);
  undo_op_.close();
  core->unregister_interaction(this, true);
}

void Interaction_NewResultsList::draw(EditCoreGraphics* graphics, uint64_t /*frame_flags*/) {
  if (state_ == InteractionState::Active && graphics) snap_list_.draw(*graphics);
}
