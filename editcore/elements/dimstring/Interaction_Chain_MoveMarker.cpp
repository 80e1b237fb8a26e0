/*
 * Drags an existing marker in one of two ways. If edit flag 0 is set and the marker may be
 * removed, it is detached far from the chains and reinserted near them; otherwise the element
 * places it directly from the point. startDrag opens the magnifier, and endDrag closes it and
 * reports to the element whether the drag was released.
 */
#include "editcore/elements/dimstring/Interaction_Chain_MoveMarker.h"

#include <limits>
#include <memory>

#include "editcore/editor/EditCore.h"
#include "editcore/element/EditCoreUIControl.h"
#include "editcore/elements/dimstring/GDimString.h"
#include "editcore/graphics/EditCoreGraphics.h"
#include "editcore/undo/UndoOp.h"

namespace {

// An image length in display millimetres through graphics, as it is without them.
double dimstring_display_mm(const EditCoreGraphics* graphics, double image_length) {
  return graphics ? graphics->convertLength_NormToDisplayMM(image_length) : image_length;
}

}  // namespace

GPoint Interaction_Chain_MoveMarker::get_magnifier_center(int32_t) const { return current_target_; }

double Interaction_Chain_MoveMarker::hit_test(const GPoint& p, const EditCoreGraphics* graphics) {
  if (!element_->has_marker(marker_id_)) return std::numeric_limits<double>::max();
  return dimstring_display_mm(graphics, element_->distance_to_marker_line(marker_id_, p)) / 5;
}

void Interaction_Chain_MoveMarker::startDrag(const GPoint& view_position) {
  // Reset first, so that after an early return endDrag finds no magnifier to close.
  magnifier_id_ = -1;
  // Held for the call: the control may keep the element.
  const std::shared_ptr<GElement> element = element_->weak_from_this().lock();
  if (!element || !editcore_) return;
  EditCoreUIControl* ui = editcore_->get_ui_control();
  if (!ui) return;
  magnifier_id_ = ui->open_magnifier_for_interaction(this, 0, view_position);
  if (magnifier_id_ >= 0) ui->move_magnifier(magnifier_id_, current_target_, view_position);
}

void Interaction_Chain_MoveMarker::onDragMove(EditCoreGraphics* graphics, const GPoint& p, const GPoint&) {
  const auto flags = element_->get_edit_flags();
  if (flags[0] && element_->can_remove_marker(marker_id_)) {
    const auto nearest = element_->nearest_chain_line(p);
    // Taking out and putting back belong to the drag's merged step: a drag
    // that only does that still changes the document.
    UndoOp step = element_->begin_undo_step("dimstring:set-marker-pos", 1);
    // The limit is three times the grab distance of 5 mm: 12 mm gives 2.4 and keeps the marker in,
    // 16 mm gives 3.2 and takes it out.
    if (nearest && dimstring_display_mm(graphics, nearest->second) / 5 <= 3) {
      const auto hit = element_->hit_chain(p, false);
      // Without a hit the marker stays as it was, in or out.
      if (!hit) return;
      if (element_->is_marker_removed(marker_id_)) {
        element_->reinsert_marker(marker_id_, hit->chain_id, hit->position);
        step.set_changed(true);
      } else {
        element_->setMarkerPosition(marker_id_, hit->position);
      }
    } else if (!element_->is_marker_removed(marker_id_)) {
      element_->detach_marker(marker_id_);
      step.set_changed(true);
    }
    return;
  }
  element_->set_marker_position_from_point(marker_id_, p);
}

bool Interaction_Chain_MoveMarker::endDrag(bool released, const GPoint&, const GPoint&) {
  element_->end_marker_gesture(released);
  if (magnifier_id_ >= 0 && editcore_)
    if (EditCoreUIControl* ui = editcore_->get_ui_control()) ui->close_magnifier(magnifier_id_, 0);
  magnifier_id_ = -1;
  return released;
}
