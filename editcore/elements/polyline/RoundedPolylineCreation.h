#pragma once
// What the rectangle and bar tools share: the element being made and the
// creation step held open until the gesture ends.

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
  void begin(EditCore& core, const char* step, int32_t subclass, int32_t reference);
  // Adds the element to the document.
  void add(EditCore& core);
  // Keeps the element under the smallest id not in use and records the step; the id.
  int32_t keep(EditCore& core);
  // Removes the element from the document (when there is one), records nothing.
  void withdraw(EditCore* core);

  const std::shared_ptr<GRoundedPolyline>& element() const { return element_; }

 private:
  std::shared_ptr<GRoundedPolyline> element_;
  UndoOp undo_op_;
};
