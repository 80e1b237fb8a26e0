/*
 * Runs one drag as a small state machine: touchDown takes the tool from Inactive to Ready,
 * activate to Active, and touchUp back to Inactive. The undo step opened at the press stays open
 * in undo_op_ for the whole gesture, while the work on the rectangle in between is suppressed, so
 * the outer step alone decides what history records. The rectangle joins the document at the
 * press, so touchUp and settle_drawing must either keep it or take it out again, and then clear
 * element_, which the other handlers test.
 */
#include "editcore/elements/rectangle/Interaction_NewRectangle.h"

#include <cmath>

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/rectangle/GRectangle.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"

namespace {

// Copy mask of the tool's prototype settings: style, fonts, label styles and
// their visibility and the fill; not the geometry.
constexpr uint32_t kRectanglePrototypeMask = 0x6fe;

bool finite_touch(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

Interaction_NewRectangle::~Interaction_NewRectangle() {
  close_magnifier();
  undo_op_.close();
}

ToolStarterMakers::Maker Interaction_NewRectangle::maker() {
  return [](const ToolStarterMakers::Arguments&) -> std::shared_ptr<Interaction> {
    return std::make_shared<Interaction_NewRectangle>();
  };
}

void Interaction_NewRectangle::touchDown(const Touch& touch) {
  // A second finger pressed during a drag finds the state not Inactive and is ignored, so
  // touch_id_ keeps naming the first one.
  if (state_ != InteractionState::Inactive || !editcore_ || !finite_touch(touch.image_position)) return;
  EditCore& core = *editcore_;
  // This step outlives the call and is closed by touchUp or settle_drawing, whereas quiet below
  // ends with this function.
  undo_op_ = core.get_undo_history().begin_step(false, "new-rectangle", nullptr);
  // The rectangle's own steps stay quiet: the drawing is one step, or none.
  UndoOp quiet = core.get_undo_history().suppress();
  element_ = std::make_shared<GRectangle>();
  element_->setEditCore(&core);
  if (auto prototype = core.get_element_prototypes().get("rectangle"))
    element_->copy_settings_from(prototype, kRectanglePrototypeMask, {});
  core.get_image_settings().apply_to_element(element_);
  if (default_reference_ > 0) element_->set_reference_id(default_reference_);
  const GPoint p = touch.image_position;
  // Both ends of the diagonal start at the press, so a tap released without moving measures 0 and
  // is dropped in touchUp.
  element_->set_geometry(p, p, 0);
  current_position_ = start_position_ = p;
  touch_id_ = touch.id;
  start_view_position_ = touch.view_position;
  magnifier_id_ = -1;
  state_ = InteractionState::Ready;
  // Added last, once host, style, reference and geometry are set, so the document does not receive
  // a half-configured rectangle.
  core.add_element(element_);
}

TouchIdSet Interaction_NewRectangle::activate() {
  state_ = InteractionState::Active;
  if (EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr)
    magnifier_id_ = ui->open_magnifier_for_interaction(this, 2, start_view_position_);
  return make_touch_id_set(touch_id_);
}

void Interaction_NewRectangle::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !element_ || !editcore_) return;
  if (!finite_touch(touch.image_position)) return;
  UndoOp quiet = editcore_->get_undo_history().suppress();
  element_->notify_changed();
  current_position_ = touch.image_position;
  element_->set_point(2, current_position_);
  if (EditCoreUIControl* ui = editcore_->get_ui_control())
    ui->move_magnifier(magnifier_id_, touch.image_position, touch.view_position);
}

bool Interaction_NewRectangle::is_large_enough(const EditCoreGraphics* graphics) const {
  if (!element_) return false;
  const double d = point_distance(element_->get_point(0), element_->get_point(2));
  const double mm = graphics ? graphics->convertLength_NormToDisplayMM(d) : d;
  // The comparison is strict: exactly 8.0 mm is dropped, and a NaN length also counts as too
  // small.
  return mm > kMinDiagonalMM;
}

void Interaction_NewRectangle::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  EditCore& core = *editcore_;
  const bool ok = is_large_enough(touch.graphics);
  int32_t id = 0;
  if (element_) {
    if (ok) {
      id = element_->get_id();
    } else {
      UndoOp quiet = core.get_undo_history().suppress();
      core.remove_element(element_);
    }
  }
  // For a dropped rectangle the quiet add and the quiet removal cancel out, so the step is marked
  // unchanged.
  undo_op_.set_changed(ok && element_ != nullptr);
  undo_op_.close();
  element_.reset();
  close_magnifier();
  state_ = InteractionState::Inactive;
  // Comes after the reset, so a callee that starts the next drawing finds the tool Inactive; id is
  // still 0 when nothing was kept.
  core.new_element_finished(id);
}

void Interaction_NewRectangle::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (!graphics || !element_) return;
  const GPoint c0 = element_->get_point(0), c1 = element_->get_point(1);
  // A NaN counts as different; a degenerate rectangle is not drawn.
  if (!(c1.x == c0.x) || !(c1.y == c0.y)) element_->draw(*graphics, frame_flags | 1);
}

GPoint Interaction_NewRectangle::get_magnifier_center(int32_t) const {
  if (!element_ || !element_->has_render_results()) return current_position_;
  return element_->get_display_point(2);
}

void Interaction_NewRectangle::settle_drawing() {
  remove_quietly(element_);
  element_.reset();
  undo_op_.set_changed(false);
  undo_op_.close();
}
