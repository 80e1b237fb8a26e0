/*
 * Turns one touch into a rectangle. touchDown opens the undo step and adds an element collapsed
 * onto the press point, activate opens the magnifier, touchMove recomputes all four corners from
 * the press and the current position, and touchUp attaches other elements and closes the step.
 * element_ and step_ live from press to release, or until settle_drawing ends the placement.
 * Changes in between run under a suppressed undo history, which leaves the outer step as the
 * single record.
 */
#include "editcore/elements/rectref/Interaction_NewRect.h"

#include <cmath>

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/rectref/GRectRef.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/units/Dimension.h"

namespace {

bool finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A length that the aspect ratio can be taken from.
bool usable(const std::shared_ptr<Dimension>& d) {
  return d && !d->value().undefined && std::isfinite(d->value().value) && d->value().value != 0;
}

}  // namespace

Interaction_NewRect::~Interaction_NewRect() = default;

ToolStarterMakers::Maker Interaction_NewRect::maker() {
  return [](const ToolStarterMakers::Arguments&) -> std::shared_ptr<Interaction> {
    return std::make_shared<Interaction_NewRect>();
  };
}

void Interaction_NewRect::touchDown(const Touch& touch) {
  // A second touch during a placement is ignored, and so is a press without finite coordinates.
  if (state_ != InteractionState::Inactive || !editcore_ || !finite(touch.image_position)) return;
  step_ = editcore_->get_undo_history().begin_step(false, "new-rectref", nullptr);
  // The rectangle's own steps stay quiet: the placement is one step, or none.
  UndoOp quiet = editcore_->get_undo_history().suppress();
  element_ = std::make_shared<GRectRef>();
  element_->setEditCore(editcore_);
  // The prototype's settings are copied first, then the image's are applied over them.
  editcore_->get_element_prototypes().copy_to_new_element(element_);
  editcore_->get_image_settings().apply_to_element(element_);
  if (EditCoreUIControl* ui = editcore_->get_ui_control()) ui->new_element_started(element_);
  // All corners start on the press point; draw shows nothing until corner 1 has left corner 0.
  for (int i = 0; i < 4; ++i) element_->set_point(i, touch.image_position);
  touch_id_ = touch.id;
  start_ = current_ = touch.image_position;
  view_position_ = touch.view_position;
  state_ = InteractionState::Ready;
  editcore_->add_element(element_);
}

TouchIdSet Interaction_NewRect::activate() {
  state_ = InteractionState::Active;
  // Without a user interface no magnifier is opened, but the tool still becomes active.
  if (EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr)
    magnifier_id_ = ui->open_magnifier_for_interaction(this, 0, view_position_);
  return make_touch_id_set(touch_id_);
}

void Interaction_NewRect::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !element_ || !editcore_) return;
  if (!finite(touch.image_position)) return;
  UndoOp quiet = editcore_->get_undo_history().suppress();
  element_->notify_changed();
  current_ = touch.image_position;
  const double x = current_.x, y = current_.y, x0 = start_.x, y0 = start_.y;
  const double dx = x - x0, dy = y - y0;
  std::shared_ptr<Dimension> a = element_->get_dimension(0);
  std::shared_ptr<Dimension> b = element_->get_dimension(1);
  // r is the undragged side divided by the dragged one.
  double r = kDefaultAspect;
  if (usable(a) && usable(b)) {
    const double w = a->value().value, h = b->value().value;
    // Afterwards a is the longer length and goes to the dragged side. Known sides 3 and 4 give r =
    // 0.75 and are swapped, so a is 4 and b is 3. The comparison is repeated on each move, so it
    // does not matter how the previous move assigned them.
    if (w > h) {
      r = h / w;
    } else {
      r = w / h;
      std::swap(a, b);
    }
  }
  // Edge 0→3 is edge 0→1 turned a quarter in the same sense either way.
  if (std::fabs(dx) >= std::fabs(dy)) {
    // Mostly horizontal drag, ties included: edge 0–1 follows the touch. From (0, 0) to (100, 0)
    // with r = 0.75, corner 2 is (100, 75) and corner 3 is (0, 75).
    element_->set_point(0, GPoint(x0, y0));
    element_->set_point(1, GPoint(x, y));
    element_->set_point(2, GPoint(x - r * dy, y + r * dx));
    element_->set_point(3, GPoint(x0 - r * dy, y0 + r * dx));
    element_->set_dimension(0, a);
    element_->set_dimension(1, b);
  } else {
    // Mostly vertical drag: edge 0–3 follows the touch. From (0, 0) to (0, 100) with r = 0.75,
    // corner 2 is (75, 100) and corner 1 is (75, 0). Dimension 0 belongs to edge 0–1, here the
    // shorter side, and so receives b.
    element_->set_point(0, GPoint(x0, y0));
    element_->set_point(3, GPoint(x, y));
    element_->set_point(2, GPoint(x + r * dy, y - r * dx));
    element_->set_point(1, GPoint(x0 + r * dy, y0 - r * dx));
    element_->set_dimension(0, b);
    element_->set_dimension(1, a);
  }
  if (EditCoreUIControl* ui = editcore_->get_ui_control())
    ui->move_magnifier(magnifier_id_, touch.image_position, touch.view_position);
}

void Interaction_NewRect::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  // Moving the pointer out ends the tool's hold on the rectangle, so its own draw shows nothing
  // from here on.
  std::shared_ptr<GRectRef> element = std::move(element_);
  const int32_t id = element ? element->get_id() : 0;
  if (element) {
    UndoOp quiet = editcore_->get_undo_history().suppress();
    // Attaching happens before the step closes, which makes it part of the placement's undo step.
    editcore_->attach_elements_to_new_reference(id);
  }
  step_.set_changed(element != nullptr);
  step_.close();
  if (EditCoreUIControl* ui = editcore_->get_ui_control()) ui->close_magnifier(magnifier_id_, 0);
  magnifier_id_ = -1;
  // The tool is inactive again before the editor hears of the finished element; the id is 0 if
  // there was none.
  state_ = InteractionState::Inactive;
  editcore_->new_element_finished(id);
}

void Interaction_NewRect::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (!graphics || !element_) return;
  const GPoint c0 = element_->get_point(0), c1 = element_->get_point(1);
  // A NaN counts as different.
  if (!(c1.x == c0.x) || !(c1.y == c0.y)) element_->draw(*graphics, frame_flags | 1);
}

GPoint Interaction_NewRect::get_magnifier_center(int32_t) const {
  // Without a rectangle the last touch position serves as the centre.
  if (!element_) return current_;
  const GPoint p1 = element_->get_display_point(1), p3 = element_->get_display_point(3);
  return point_distance(p1, current_) < point_distance(p3, current_) ? p1 : p3;
}

void Interaction_NewRect::settle_drawing() {
  remove_quietly(element_);
  element_.reset();
  // Closing the step as unchanged is what keeps a cancelled placement out of the undo history.
  step_.set_changed(false);
  step_.close();
}
