/*
 * Draws an angle in one stroke: the start is one leg end, the current touch position the other,
 * and the sample farthest from the line between them becomes the vertex. touchDown prepares the
 * element and opens the undo step, activate puts it into the document, touchMove fits the points
 * again, and finish_stroke keeps or removes the result. The flags valid_ and added_ carry the
 * outcome between these calls, and steps made on the way are suppressed, so a stroke leaves one
 * undo step or none.
 */
#include "editcore/elements/angle/Interaction_NewAngle.h"

#include <cmath>

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/angle/GAngle.h"
#include "editcore/geometry/PointMath.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/prefs/CorePrefs_Snapping.h"
#include "editcore/prefs/EditCorePreferences.h"

namespace {

bool finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

Interaction_NewAngle::~Interaction_NewAngle() { undo_op_.close(); }

ToolStarterMakers::Maker Interaction_NewAngle::maker() {
  return [](const ToolStarterMakers::Arguments&) -> std::shared_ptr<Interaction> {
    return std::make_shared<Interaction_NewAngle>();
  };
}

void Interaction_NewAngle::touchDown(const Touch& touch) {
  if (state_ != InteractionState::Inactive || !editcore_ || !finite(touch.image_position)) return;
  EditCore& core = *editcore_;
  const GPoint pos = touch.image_position;
  undo_op_ = core.get_undo_history().begin_step(false, "add-angle", nullptr);
  // The new angle's own steps stay quiet: the stroke is one step, or none.
  UndoOp quiet = core.get_undo_history().suppress();
  element_ = std::make_shared<GAngle>();
  element_->setEditCore(&core);
  core.get_element_prototypes().copy_to_new_element(element_);
  core.get_image_settings().apply_to_element(element_);
  end_snaps_.clear();
  end_snaps_.add_object_corner_snaps(core, element_.get());
  end_snaps_.add_object_outline_snaps(core, element_.get(), 0, false, GPoint(0, 0));
  vertex_snaps_.clear();
  vertex_snaps_.add_object_corner_snaps(core, element_.get());
  vertex_snaps_.add_object_outline_snaps(core, element_.get(), 1, false, GPoint(0, 0));
  vertex_snaps_.add_intersections();
  GPoint p = pos;
  // Without graphics there is nothing to snap with, and the raw position is used.
  if (touch.graphics)
    p = end_snaps_.snap(*touch.graphics, pos, EditCorePreferences::snapping_prefs().touch_snap_radius_mm).point;
  element_->set_points({{0, p}, {1, p}, {2, p}});
  if (default_reference_ > 0) element_->set_reference_id(default_reference_);
  track_.clear();
  track_.add_sample(touch.time, pos.x, pos.y);
  touch_id_ = touch.id;
  // Keeps the raw position instead of the snapped p, so the vertex search sees the stroke as it
  // was drawn.
  samples_ = {pos};
  valid_ = false;
  added_ = false;
  state_ = InteractionState::Ready;
  magnifier_id_ = -1;
  magnifier_position_ = touch.view_position;
}

TouchIdSet Interaction_NewAngle::activate() {
  state_ = InteractionState::Active;
  if (EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr)
    magnifier_id_ = ui->open_magnifier_for_interaction(this, 0, magnifier_position_);
  // A stroke that is activated but never moved stays invalid, and finish_stroke removes it.
  valid_ = false;
  if (editcore_ && element_ && !added_) {
    editcore_->add_element(element_);
    added_ = true;
  }
  return make_touch_id_set(touch_id_);
}

void Interaction_NewAngle::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !element_ || !editcore_) return;
  const GPoint pos = touch.image_position;
  if (!finite(pos)) return;
  UndoOp quiet = editcore_->get_undo_history().suppress();
  samples_.push_back(pos);
  const GPoint first = samples_.front(), last = samples_.back();
  // With just two samples the loop does not run and the vertex stays on the start, which the
  // length test below rejects.
  GPoint candidate = first;
  double best = -1;
  for (size_t i = 1; i + 1 < samples_.size(); ++i) {
    const GPoint& s = samples_[i];
    // This is the sample's distance from the line first–last times that line's length. The length
    // is the same for all samples, so the largest product marks the farthest one. For (0,0),
    // (100,0) and a sample at (50,60) it is 6000, a distance of 60.
    const double d = std::fabs((s.y - first.y) * (last.x - first.x) - (s.x - first.x) * (last.y - first.y));
    // The earliest sample wins a tie.
    if (d > best) {
      best = d;
      candidate = s;
    }
  }
  track_.add_sample(touch.time, pos.x, pos.y);
  GPoint end = pos, vertex = candidate;
  if (touch.graphics) {
    end = end_snaps_.snap_touch(*touch.graphics, track_, pos);
    vertex = vertex_snaps_
                 .snap(*touch.graphics, candidate, EditCorePreferences::snapping_prefs().touch_snap_radius_mm)
                 .point;
  }
  // Point 0 is not passed and keeps the snapped position from touchDown.
  element_->set_points({{1, vertex}, {2, end}});
  // Tests the raw samples, so snapping cannot decide whether the stroke counts. Both legs need at
  // least 40 units, and a stroke back at its start is rejected.
  valid_ = point_distance(first, candidate) >= kMinLeg && point_distance(last, candidate) >= kMinLeg &&
           !(last == first);
  if (EditCoreUIControl* ui = editcore_->get_ui_control())
    ui->move_magnifier(magnifier_id_, pos, touch.view_position);
  // While it is drawn an angle shows the sweep of at most 180°.
  if (element_->get_angle() > M_PI) element_->toggle_orientation();
  editcore_->needsRedraw(1);
}

int32_t Interaction_NewAngle::finish_stroke() {
  // Moving the pointer out leaves element_ empty, so a second call finds nothing to remove and
  // returns 0.
  std::shared_ptr<GAngle> element = std::move(element_);
  const bool kept = valid_ && added_ && element;
  if (element && editcore_ && added_ && !kept) {
    UndoOp quiet = editcore_->get_undo_history().suppress();
    editcore_->remove_element(element);
  }
  // The result must be set before the step closes.
  undo_op_.set_changed(kept);
  undo_op_.close();
  added_ = false;
  return kept ? element->get_id() : 0;
}

void Interaction_NewAngle::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  const int32_t id = finish_stroke();
  state_ = InteractionState::Inactive;
  close_magnifier();
  editcore_->needsRedraw(1);
  // Called last, when the state is already Inactive and the magnifier closed; an id of 0 reports a
  // dropped stroke.
  editcore_->new_element_finished(id);
}

void Interaction_NewAngle::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (!graphics || !element_ || (frame_flags & 2)) return;
  graphics->drawPolyline(samples_, false, element_->get_color().to_rgba(false, frame_flags, element_->is_active()));
}

GPoint Interaction_NewAngle::get_magnifier_center(int32_t) const {
  return element_ ? element_->get_point(2) : GPoint(0, 0);
}

void Interaction_NewAngle::settle_drawing() {
  if (editcore_) finish_stroke();
}
