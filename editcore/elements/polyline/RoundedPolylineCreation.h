#pragma once
// What the rectangle and bar tools share: the element being made, the touch
// that makes it and the creation step held open until the gesture ends.

#include <cstdint>
#include <memory>

#include "editcore/undo/UndoOp.h"

class EditCore;
class GRoundedPolyline;

class RoundedPolylineCreation {
 public:
  // Closes a step still open, recording nothing.
  ~RoundedPolylineCreation();

  // Opens the step (no merging, no key), makes the element of that
  // sub-class in the document's settings and attaches it to reference
  // (0: none), its own steps kept quiet.
  void begin(EditCore& core, const char* step, int32_t subclass, int32_t reference, int32_t touch_id);
  // Adds the element to the document.
  void add(EditCore& core);
  // Keeps the element under the smallest id not in use and records the step; the id.
  int32_t keep(EditCore& core);
  // Removes the element from the document (when there is one), records nothing.
  void withdraw(EditCore* core);
  // Whether a gesture runs with this touch.
  bool owns(int32_t touch_id) const { return element_ && touch_id == touch_id_; }

  const std::shared_ptr<GRoundedPolyline>& element() const { return element_; }
  int32_t touch_id() const { return touch_id_; }

 private:
  std::shared_ptr<GRoundedPolyline> element_;
  int32_t touch_id_ = -1;
  UndoOp undo_op_;
};
