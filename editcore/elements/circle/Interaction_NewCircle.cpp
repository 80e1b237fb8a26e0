/*
 * Turns one drag into one circle: the press creates the element and adds it to the document, moves
 * resize it about a fixed centre, and the release closes the undo step and reports the element's
 * id. The state goes from Inactive to Ready on the press, to Active in activate(), and back to
 * Inactive on the release. Moves and releases of a touch other than the one that pressed are
 * ignored. One undo step stays open from press to release, while changes to the circle's settings
 * and geometry run with the history suppressed.
 */
#include "editcore/elements/circle/Interaction_NewCircle.h"

#include <cmath>

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/circle/GCircle.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"

namespace {

// Copy mask of the tool's prototype settings: every style flag, not the geometry.
constexpr uint32_t kCirclePrototypeMask = 0x6fe;

bool new_circle_finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

Interaction_NewCircle::~Interaction_NewCircle() { undo_op_.close(); }

ToolStarterMakers::Maker Interaction_NewCircle::maker() {
  return [](const ToolStarterMakers::Arguments&) -> std::shared_ptr<Interaction> {
    return std::make_shared<Interaction_NewCircle>();
  };
}

void Interaction_NewCircle::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_ || !new_circle_finite(touch.image_position)) return;
  EditCore& core = *editcore_;
  undo_op_ = core.get_undo_history().begin_step(false, "add-circle", nullptr);
  circle_ = std::make_shared<GCircle>();
  circle_->setEditCore(&core);
  {
    // The new circle's own steps stay quiet: the drawing is one step.
    UndoOp quiet = core.get_undo_history().suppress();
    if (auto prototype = core.get_element_prototypes().get("circle"))
      circle_->copy_settings_from(prototype, kCirclePrototypeMask, {});
    core.get_image_settings().apply_to_element(circle_);
    if (default_reference_ > 0) circle_->set_reference_id(default_reference_);
  }
  circle_->collect_snaps_new(snaps_);
  center_ = touch.image_position;
  if (touch.graphics)
    center_ = snaps_.snap(*touch.graphics, center_, EditCorePreferences::snapping_prefs().touch_snap_radius_mm).point;
  {
    UndoOp quiet = core.get_undo_history().suppress();
    // Centre and point are the same here, so the circle starts with radius zero until the first
    // move gives it a size.
    circle_->set_from_center_and_point(center_, center_);
  }
  touch_id_ = touch.id;
  touch_view_position_ = touch.view_position;
  // A negative id means no magnifier is open; touchMove() tests for it, and activate() may replace
  // it.
  magnifier_id_ = -1;
  core.add_element(circle_);
  if (EditCoreUIControl* ui = core.get_ui_control()) ui->new_element_started(circle_);
  state_ = InteractionState::Ready;
}

TouchIdSet Interaction_NewCircle::activate() {
  state_ = InteractionState::Active;
  if (EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr)
    if (circle_) magnifier_id_ = ui->open_magnifier_for_element(circle_, 0, touch_view_position_);
  return make_touch_id_set(touch_id_);
}

void Interaction_NewCircle::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !circle_ || !editcore_) return;
  if (!new_circle_finite(touch.image_position)) return;
  {
    UndoOp quiet = editcore_->get_undo_history().suppress();
    // The moving point is not snapped.
    circle_->set_from_center_and_point(center_, touch.image_position);
  }
  circle_->needs_redraw();
  if (EditCoreUIControl* ui = editcore_->get_ui_control())
    if (magnifier_id_ >= 0) ui->move_magnifier(magnifier_id_, touch.image_position, touch.view_position);
}

void Interaction_NewCircle::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  // The circle keeps the id the press announced.
  const int32_t id = circle_ ? circle_->get_id() : 0;
  // Set even when no move arrived, so a plain tap also leaves its circle as an undoable step.
  undo_op_.set_changed(true);
  undo_op_.close();
  // The id had to be read before this reset. From here draw() shows nothing and
  // get_magnifier_center() falls back to (0, 0).
  circle_.reset();
  close_magnifier();
  state_ = InteractionState::Inactive;
  editcore_->needsRedraw(1);
  // Reported last, when the tool is already Inactive and holds no circle.
  editcore_->new_element_finished(id);
}

void Interaction_NewCircle::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (graphics && circle_ && state_ != InteractionState::Inactive) circle_->draw(*graphics, frame_flags | 1);
}

GPoint Interaction_NewCircle::get_magnifier_center(int32_t) const {
  return circle_ ? circle_->get_point(0) : GPoint(0, 0);
}

void Interaction_NewCircle::settle_drawing() {
  // A circle the press added stays in the document, so its creation is a step.
  if (editcore_ && undo_op_.is_active())
    undo_op_.set_changed(circle_ != nullptr && editcore_->get_element_by_id(circle_->get_id()) == circle_);
  undo_op_.close();
}
