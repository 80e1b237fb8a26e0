#include "editcore/elements/counter/Interaction_NewCounter.h"

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/counter/GCounter.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/input/InteractionConstants.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/interaction/TouchIdSet.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"

Interaction_NewCounter::Interaction_NewCounter() = default;

Interaction_NewCounter::~Interaction_NewCounter() { undo_op_.close(); }

uint32_t Interaction_NewCounter::get_category() const { return InteractionCategory::kCreate; }

void Interaction_NewCounter::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_) return;
  EditCore& core = *editcore_;
  track_.clear();
  track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);
  undo_op_.close();
  undo_op_ = core.get_undo_history().begin_step(false, "new-counter", nullptr);
  // Styling, numbering and adding are the placement itself: the release or
  // a deactivation decides the step, and a cancelled press leaves none.
  UndoOp quiet = core.get_undo_history().suppress();

  counter_ = std::make_shared<GCounter>();
  counter_->copy_settings_from(core.get_element_prototypes().get("counter"), GCounter::kPrototypeFlags, {});
  core.get_image_settings().apply_to_element(counter_);
  if (template_counter_) counter_->copy_settings_from(template_counter_, GCounter::kTemplateFlags, {});
  counter_->setEditCore(&core);

  counter_->add_snap_elements(snap_list_, 0);
  GPoint p = touch.image_position;
  if (touch.graphics) {
    // A press on a corner holds it while the pointer stays near (the list
    // remembers the snap for the moves).
    const SnapResult r =
        snap_list_.snap(*touch.graphics, p, EditCorePreferences::snapping_prefs().touch_snap_radius_mm);
    if (r.snapped) p = r.point;
  }
  counter_->set_point(0, p);

  counter_->set_id(core.get_unused_element_id());
  core.add_element(counter_);
  counter_->on_added();
  const std::vector<std::shared_ptr<GCounter>> others = counter_->get_group_members(false);
  if (!others.empty()) counter_->copy_settings_from(others.front(), GCounter::kGroupLookFlags, {});
  quiet.close();

  state_ = InteractionState::Ready;
  touch_id_ = touch.id;
  counter_->needs_redraw();
}

void Interaction_NewCounter::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !counter_) return;
  track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);
  GPoint p = touch.image_position;
  if (touch.graphics) p = snap_list_.snap_touch(*touch.graphics, track_, p);
  counter_->set_point(0, p);
}

void Interaction_NewCounter::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  EditCore& core = *editcore_;
  state_ = InteractionState::Inactive;
  core.needsRedraw(1);
  const int32_t id = counter_ ? counter_->get_id() : 0;
  core.activateGElement(id);
  undo_op_.set_changed(true);
  undo_op_.close();
  core.new_element_finished(id);
  core.unregister_interaction(this, false);
  // The image's first counter brings a results list, unless it has one.
  int counters = 0;
  const std::vector<std::shared_ptr<GElement>> elements = core.get_elements();
  for (const auto& e : elements) {
    if (e->get_class_name() == "results-list") return;
    if (std::dynamic_pointer_cast<GCounter>(e)) ++counters;
  }
  if (counters == 1) core.add_results_list_in_corner();
}

void Interaction_NewCounter::touchCancel(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_) return;
  if (counter_ && editcore_) editcore_->remove_element(counter_);
  counter_.reset();
  deactivate();
}

TouchIdSet Interaction_NewCounter::activate() {
  state_ = InteractionState::Active;
  return make_touch_id_set(touch_id_);
}

void Interaction_NewCounter::deactivate() {
  state_ = InteractionState::Inactive;
  EditCore* core = editcore_;
  if (!core) {
    undo_op_.close();
    return;
  }
  core->needsRedraw(1);
  if (EditCoreUIControl* ui = core->get_ui_control()) ui->new_element_finished(false, 0);
  // A counter the press placed stays in the image, so its placement is a step.
  if (undo_op_.is_active())
    undo_op_.set_changed(counter_ != nullptr && core->get_element_by_id(counter_->get_id()) == counter_);
  undo_op_.close();
  core->unregister_interaction(this, true);
}

void Interaction_NewCounter::draw(EditCoreGraphics* graphics, uint64_t /*frame_flags*/) {
  if (state_ == InteractionState::Active && graphics) snap_list_.draw(*graphics);
}
