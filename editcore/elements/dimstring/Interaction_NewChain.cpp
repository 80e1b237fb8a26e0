/*
 * Draws a new dimension string with one drag. touchDown opens an undo step, builds the string and
 * adds it to the document, touchMove stretches its base line from the fixed start, and touchUp
 * closes the step. settle_drawing and drop_drawing are the other ways to end: the first keeps what
 * is in the document, the second removes it. Changes made to the string on the way are suppressed
 * in the history, so the whole drawing is one step.
 */
#include "editcore/elements/dimstring/Interaction_NewChain.h"

#include <cmath>

#include "editcore/document/ElementPrototypes.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/interaction/InteractionCategory.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"
#include "editcore/undo/UndoHistory.h"

namespace {

// Copy flags of the prototype: style, line widths and label settings, not geometry.
constexpr uint32_t kChainPrototypeFlags = 0x6fe;

bool usable_position(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

Interaction_NewChain::Interaction_NewChain(bool cumulative) : cumulative_(cumulative) {}

// Closes a step that is still open when the tool goes away in the middle of a drawing.
Interaction_NewChain::~Interaction_NewChain() { undo_op_.close(); }

ToolStarterMakers::Maker Interaction_NewChain::maker() {
  return [](const ToolStarterMakers::Arguments& a) -> std::shared_ptr<Interaction> {
    return std::make_shared<Interaction_NewChain>(a.cumulative);
  };
}

void Interaction_NewChain::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_ || !usable_position(touch.image_position)) return;
  EditCore& core = *editcore_;
  // Opened before anything is built and held in a member, so it spans the gesture until one of the
  // endings closes it.
  undo_op_ = core.get_undo_history().begin_step(false, "new-chain", nullptr);
  track_.clear();
  track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);
  {
    // The string's own set-up steps stay quiet: a cancelled drawing must
    // leave a step that changes nothing, and so none.
    UndoOp quiet = core.get_undo_history().suppress();
    element_ = std::make_shared<GDimString>();
    element_->setEditCore(&core);
    if (auto prototype = core.get_element_prototypes().get("chain"))
      element_->copy_settings_from(prototype, kChainPrototypeFlags, {});
    core.get_image_settings().apply_to_element(element_);
    element_->init_first_chain(cumulative_);
    const GPoint q = touch.image_position;
    // A base line of zero length at the raw point, replaced below once the start has been snapped.
    element_->set_base_line(q, q);
    // The start snaps onto the other elements' corners and outlines.
    snap_list_.clear();
    snap_list_.add_object_corner_snaps(core, element_.get());
    snap_list_.add_object_outline_snaps(core, element_.get(), 0, false, GPoint(0, 0));
    GPoint s = q;
    // Without graphics there is no snapping and the string starts at the raw point.
    if (touch.graphics)
      s = snap_list_.snap(*touch.graphics, q, EditCorePreferences::snapping_prefs().touch_snap_radius_mm).point;
    element_->set_base_line(s, s);
    start_point_ = s;
    if (default_reference_ > 0 && element_->get_reference_id() != default_reference_) {
      element_->set_reference_id(default_reference_);
      element_->on_reference_changed(default_reference_);
    }
    // Added only after the start is fixed, so the string's own snap elements play no part in
    // snapping its start.
    element_->add_snap_elements(snap_list_, 1);
  }
  state_ = InteractionState::Ready;
  touch_id_ = touch.id;
  down_view_position_ = touch.view_position;
  // The string is in the document from the press on, so an abandoned drawing has to be settled or
  // dropped.
  core.add_element(element_);
}

TouchIdSet Interaction_NewChain::activate() {
  state_ = InteractionState::Active;
  magnifier_id_ = -1;
  if (editcore_ && element_)
    if (EditCoreUIControl* ui = editcore_->get_ui_control())
      magnifier_id_ = ui->open_magnifier_for_element(element_, 1, down_view_position_);
  return make_touch_id_set(touch_id_);
}

void Interaction_NewChain::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !element_ || !editcore_) return;
  // Checked before the sample is added, so that no NaN or infinity gets into the track.
  if (!usable_position(touch.image_position)) return;
  // The track gets the raw position; only the base line and the magnifier use the snapped one.
  track_.add_sample(touch.time, touch.image_position.x, touch.image_position.y);
  GPoint p = touch.image_position;
  if (touch.graphics) p = snap_list_.snap_touch(*touch.graphics, track_, p);
  {
    UndoOp quiet = editcore_->get_undo_history().suppress();
    element_->set_base_line(start_point_, p);
  }
  if (magnifier_id_ >= 0)
    if (EditCoreUIControl* ui = editcore_->get_ui_control()) ui->move_magnifier(magnifier_id_, p, touch.view_position);
}

void Interaction_NewChain::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  // Moving the pointer out leaves element_ empty for the next drawing, while the local keeps the
  // string alive to the end of the call.
  std::shared_ptr<GDimString> element = std::move(element_);
  // The id the string got when it was added stays: it was announced then.
  const int32_t id = element ? element->get_id() : 0;
  if (element) {
    UndoOp quiet = editcore_->get_undo_history().suppress();
    element->set_marker_preset(0);
  }
  close_magnifier();
  undo_op_.set_changed(element != nullptr);
  undo_op_.close();
  snap_list_.clear();
  state_ = InteractionState::Inactive;
  // Comes last, when the step is closed and the state is Inactive, so whatever it sets off meets a
  // finished gesture. The id is 0 if there was no string.
  editcore_->new_element_finished(id);
}

void Interaction_NewChain::draw(EditCoreGraphics* graphics, uint64_t /*frame_flags*/) {
  if (state_ == InteractionState::Active && graphics) snap_list_.draw(*graphics);
}

void Interaction_NewChain::settle_drawing() {
  // Drawn so far and still in the document: kept as a finished step, so
  // that the document never changes without one.
  const bool kept = element_ && editcore_ && editcore_->get_element_by_id(element_->get_id()) == element_;
  undo_op_.set_changed(kept);
  undo_op_.close();
  element_.reset();
  snap_list_.clear();
}

void Interaction_NewChain::drop_drawing() {
  // Removal comes first, while element_ still points to the string and the step is open.
  remove_quietly(element_);
  element_.reset();
  undo_op_.set_changed(false);
  undo_op_.close();
}
