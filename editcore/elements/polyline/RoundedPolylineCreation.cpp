/*
 * Holds one undo step open while a new polyline is drawn, so that the gesture ends as a single
 * step or none. begin opens the step and makes the element, add puts it in the document, then keep
 * records the step or withdraw takes the element out again. Both of these also let go of the
 * element.
 */
#include "editcore/elements/polyline/RoundedPolylineCreation.h"

#include "editcore/document/ImageSettings.h"
#include "editcore/editor/EditCore.h"
#include "editcore/elements/polyline/GRoundedPolyline.h"

RoundedPolylineCreation::~RoundedPolylineCreation() {
  undo_op_.set_changed(false);
  undo_op_.close();
}

void RoundedPolylineCreation::begin(EditCore& core, const char* step, int32_t subclass, int32_t reference) {
  undo_op_ = core.get_undo_history().begin_step(false, step, nullptr);
  // The element's own steps stay quiet: the gesture is one step, or none.
  UndoOp quiet = core.get_undo_history().suppress();
  element_ = std::make_shared<GRoundedPolyline>();
  element_->set_subclass(subclass);
  element_->setEditCore(&core);
  core.get_image_settings().apply_to_element(element_);
  if (reference > 0) element_->set_reference_id(reference);
}

void RoundedPolylineCreation::add(EditCore& core) {
  UndoOp quiet = core.get_undo_history().suppress();
  core.add_element(element_);
}

int32_t RoundedPolylineCreation::keep(EditCore& core) {
  // Taken while the element still holds the id it was added with.
  const int32_t id = core.get_unused_element_id();
  // begin must have made the element by now.
  element_->set_id(id);
  undo_op_.set_changed(true);
  undo_op_.close();
  element_.reset();
  return id;
}

void RoundedPolylineCreation::withdraw(EditCore* core) {
  // Without a core the document is left alone and only the element and the step are dropped.
  if (core && element_) {
    UndoOp quiet = core->get_undo_history().suppress();
    core->remove_element(element_);
  }
  element_.reset();
  undo_op_.set_changed(false);
  undo_op_.close();
}
