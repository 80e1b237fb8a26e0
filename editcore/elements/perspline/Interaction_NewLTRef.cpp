#include "editcore/elements/perspline/Interaction_NewLTRef.h"

#include "editcore/document/ElementPrototypes.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/perspline/GPerspectiveLine.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/undo/UndoHistory.h"

namespace {

// Copy mask of the tool's prototype settings: every style flag, not the geometry.
constexpr uint32_t kLTRefPrototypeMask = 0x6fe;

}  // namespace

Interaction_NewLTRef::~Interaction_NewLTRef() {
  close_magnifier();
  step_.close();
}

ToolStarterMakers::Maker Interaction_NewLTRef::maker() {
  return [](const ToolStarterMakers::Arguments&) -> std::shared_ptr<Interaction> {
    return std::make_shared<Interaction_NewLTRef>();
  };
}

void Interaction_NewLTRef::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_ || !point_finite(touch.image_position)) return;
  EditCore& core = *editcore_;
  step_ = core.get_undo_history().begin_step(false, "new-perspline", nullptr);
  {
    // The line's own steps stay quiet: the placement is one step, or none.
    UndoOp quiet = core.get_undo_history().suppress();
    element_ = std::make_shared<GPerspectiveLine>();
    element_->setEditCore(&core);
    if (auto prototype = core.get_element_prototypes().get("perspective-line"))
      element_->copy_settings_from(prototype, kLTRefPrototypeMask, {});
    core.get_image_settings().apply_to_element(element_);
    element_->set_geometry({0, 0.1, 0.2, 0.3}, touch.image_position, GVector(1, 0));
  }
  touch_id_ = touch.id;
  current_ = start_ = touch.image_position;
  magnifier_position_ = touch.view_position;
  state_ = InteractionState::Ready;
  core.add_element(element_);
}

TouchIdSet Interaction_NewLTRef::activate() {
  state_ = InteractionState::Active;
  if (EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr)
    magnifier_id_ = ui->open_magnifier_for_interaction(this, 0, magnifier_position_);
  return make_touch_id_set(touch_id_);
}

void Interaction_NewLTRef::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !element_ || !editcore_) return;
  if (!point_finite(touch.image_position)) return;
  UndoOp quiet = editcore_->get_undo_history().suppress();
  element_->notify_changed();
  current_ = touch.image_position;
  const GVector v = current_ - start_;
  const double l = vector_length(v);
  const GVector u = l > 0 ? v / l : GVector(0, 0);
  element_->set_geometry({0, l / 3, 2 * l / 3, l}, start_, u);
  if (magnifier_id_ != -1)
    if (EditCoreUIControl* ui = editcore_->get_ui_control())
      ui->move_magnifier(magnifier_id_, touch.image_position, touch.view_position);
}

void Interaction_NewLTRef::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  std::shared_ptr<GPerspectiveLine> element = std::move(element_);
  int32_t id = 0;
  if (element) {
    id = editcore_->get_unused_element_id();
    element->set_id(id);
  }
  step_.set_changed(element != nullptr);
  step_.close();
  close_magnifier();
  state_ = InteractionState::Inactive;
  editcore_->new_element_finished(id);
}

void Interaction_NewLTRef::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (!graphics || !element_) return;
  const GPoint p0 = element_->get_point(0), p1 = element_->get_point(1);
  // A NaN counts as different.
  if (!(p1.x == p0.x) || !(p1.y == p0.y)) element_->draw(*graphics, frame_flags | 1);
}

GPoint Interaction_NewLTRef::get_magnifier_center(int32_t) const {
  return element_ ? element_->get_display_point(3) : current_;
}

void Interaction_NewLTRef::settle_drawing() {
  remove_quietly(element_);
  element_.reset();
  step_.set_changed(false);
  step_.close();
}
