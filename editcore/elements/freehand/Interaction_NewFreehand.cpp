/*
 * Turns touches into strokes of one new element. The first touchDown of a run opens the undo step
 * and creates the element outside the document; each touchUp fits the collected samples and adds a
 * stroke. finish_stroke() then adds the element to the document and closes the step, after a tap,
 * the timer or a cancel. Samples go into two lists: samples_ keeps the whole stroke for fitting,
 * while draw() uses up preview_samples_ as it extends the preview. An empty samples_ also means
 * that no stroke is in progress.
 */
#include "editcore/elements/freehand/Interaction_NewFreehand.h"

#include <cmath>

#include "editcore/document/ElementPrototypes.h"
#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/freehand/GFreehand.h"
#include "editcore/geometry/BezierFitting.h"
#include "editcore/graphics/ClipperDrawData.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/prefs/CorePrefs_DrawingTools.h"
#include "editcore/prefs/EditCorePreferences.h"

namespace {

// Copy mask of the tool's prototype settings: the style, not the strokes.
constexpr uint32_t kFreehandPrototypeCopyMask = 0x6fe;

bool freehand_finite(const GPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

Interaction_NewFreehand::Interaction_NewFreehand()
    : end_delay_(EditCorePreferences::drawing_tools_prefs().freehand_release_delay_secs) {
  // The negated comparison catches NaN as well as negative delays, and infinity is tested apart.
  // Each becomes 0, which means no timer.
  if (!(end_delay_ >= 0) || !std::isfinite(end_delay_)) end_delay_ = 0;
}

Interaction_NewFreehand::~Interaction_NewFreehand() {
  close_magnifier();
  undo_op_.close();
}

ToolStarterMakers::Maker Interaction_NewFreehand::maker() {
  return [](const ToolStarterMakers::Arguments&) -> std::shared_ptr<Interaction> {
    return std::make_shared<Interaction_NewFreehand>();
  };
}

std::shared_ptr<GFreehand> Interaction_NewFreehand::prototype() const {
  if (!editcore_) return nullptr;
  return std::dynamic_pointer_cast<GFreehand>(editcore_->get_element_prototypes().get("freehand"));
}

void Interaction_NewFreehand::touchDown(const Touch& touch) {
  if (!editcore_ || !freehand_finite(touch.image_position)) return;
  EditCore& core = *editcore_;
  const std::shared_ptr<GFreehand> source = prototype();
  if (source) {
    preview_color_ = source->get_color();
    preview_line_width_ = source->get_line_width();
  }
  // A second finger while a stroke is drawn does nothing.
  if (state_ != InteractionState::Inactive && !samples_.empty()) return;
  // Only the first stroke of a run gets here. Later ones find the state set and go on with the
  // same element, undo step and preview.
  if (state_ == InteractionState::Inactive) {
    // The step stays open in undo_op_ until finish_stroke(), settle_drawing() or the destructor
    // closes it.
    undo_op_ = core.get_undo_history().begin_step(false, "add-freehand", nullptr);
    element_ = std::make_shared<GFreehand>();
    element_->setEditCore(&core);
    {
      // The new element's own steps stay quiet: the run is one step, or none.
      UndoOp quiet = core.get_undo_history().suppress();
      if (source) element_->copy_settings_from(source, kFreehandPrototypeCopyMask, {});
      core.get_image_settings().apply_to_element(element_);
    }
    magnifier_id_ = -1;
    preview_draw_data_.reset();
    stroke_count_ = 0;
    start_view_position_ = touch.view_position;
    state_ = InteractionState::Ready;
  }
  touch_id_ = touch.id;
  stroke_count_ += 1;
  preview_samples_ = {touch.image_position};
  samples_ = {touch.image_position};
  // A timer still running from the previous stroke must not end the run while this one is drawn.
  timer_pending_ = false;
}

TouchIdSet Interaction_NewFreehand::activate() {
  state_ = InteractionState::Active;
  EditCoreUIControl* ui = editcore_ ? editcore_->get_ui_control() : nullptr;
  magnifier_id_ = ui ? ui->open_magnifier_for_interaction(this, 0, start_view_position_) : 0;
  return make_touch_id_set(touch_id_);
}

void Interaction_NewFreehand::touchMove(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_ || samples_.empty()) return;
  if (!freehand_finite(touch.image_position)) return;
  const GPoint& last = samples_.back();
  // Repeated positions are dropped, so a press that never moves keeps one sample and counts as a
  // tap in touchUp().
  if (touch.image_position.x != last.x || touch.image_position.y != last.y) {
    preview_samples_.push_back(touch.image_position);
    samples_.push_back(touch.image_position);
  }
  if (EditCoreUIControl* ui = editcore_->get_ui_control())
    ui->move_magnifier(magnifier_id_, touch.image_position, touch.view_position);
  editcore_->needsRedraw(1);
}

void Interaction_NewFreehand::touchUp(const Touch& touch) {
  if (state_ == InteractionState::Inactive || touch.id != touch_id_ || !editcore_) return;
  // A tap ends the run.
  if (samples_.size() <= 1) {
    finish_stroke();
    return;
  }
  const BezierPath segments = fit_bezier_curve(samples_, fit_tolerance_);
  if (element_ && !segments.empty()) {
    // The stroke is no undo step of its own, as it belongs to the open "add-freehand" step.
    UndoOp quiet = editcore_->get_undo_history().suppress();
    element_->add_stroke(segments);
  }
  if (end_delay_ != 0) {
    timer_pending_ = true;
    // The touch's time is later compared with the timer's, so both must come from the same clock.
    last_stroke_end_ = touch.time;
    editcore_->request_timer(end_delay_);
  }
  // Marks the stroke as ended, which lets the next touchDown() start another one.
  samples_.clear();
  preview_samples_.clear();
}

void Interaction_NewFreehand::touchCancel(const Touch& touch) { touchUp(touch); }

void Interaction_NewFreehand::on_timer(double now) {
  // A timer left over from an earlier stroke comes too early and does nothing. With a release at
  // 10.0 and a delay of 1.5, the run ends at the first call from 11.5 on.
  if (timer_pending_ && now >= last_stroke_end_ + end_delay_) finish_stroke();
}

void Interaction_NewFreehand::finish_stroke() {
  int32_t id = 0;
  // Moving the pointer out empties element_ first, so a second call cannot add the element again.
  if (std::shared_ptr<GFreehand> element = std::move(element_)) {
    if (editcore_ && element->get_num_points() >= 2) {
      // The id stays 0 when nothing is added. That value marks the undo step as unchanged and is
      // also what new_element_finished() receives.
      id = editcore_->get_unused_element_id();
      element->set_id(id);
      editcore_->add_element(element);
      element->needs_redraw();
    }
    undo_op_.set_changed(id != 0);
    undo_op_.close();
  }
  state_ = InteractionState::Inactive;
  timer_pending_ = false;
  samples_.clear();
  preview_samples_.clear();
  close_magnifier();
  if (!editcore_) return;
  editcore_->needsRedraw(1);
  // Comes last, when the run's state is already reset.
  editcore_->new_element_finished(id);
}

bool Interaction_NewFreehand::finish_on_cancel() {
  finish_stroke();
  return true;
}

void Interaction_NewFreehand::draw(EditCoreGraphics* graphics, uint64_t frame_flags) {
  if (!graphics || !element_) return;
  const uint32_t color = preview_color_.to_rgba(false, frame_flags, false) | 0xff000000u;
  // One object serves the whole run, so segments added in earlier frames remain and each frame
  // adds only the new ones.
  if (!preview_draw_data_) preview_draw_data_ = graphics->createPolygonDrawData();
  if (!preview_draw_data_) return;
  // The last position stays so that the next sample continues the line.
  while (preview_samples_.size() > 1) {
    // With four positions waiting, this adds three segments and leaves the fourth position in the
    // list.
    preview_draw_data_->addLineSegment(stroke_count_, preview_samples_[0], preview_samples_[1], preview_line_width_);
    preview_samples_.pop_front();
  }
  preview_draw_data_->setLayerColor(stroke_count_, color);
  // Parts count from 1 because touchDown() raises stroke_count_ before the stroke's first sample
  // is stored.
  for (int part = 1; part <= stroke_count_; ++part) preview_draw_data_->drawLayer(part);
}

GPoint Interaction_NewFreehand::get_magnifier_center(int32_t) const {
  return samples_.empty() ? GPoint(0, 0) : samples_.back();
}

void Interaction_NewFreehand::settle_drawing() {
  // Unlike finish_stroke(), this drops the element and leaves state_ and the magnifier as they
  // are.
  element_.reset();
  samples_.clear();
  preview_samples_.clear();
  timer_pending_ = false;
  undo_op_.set_changed(false);
  undo_op_.close();
}
