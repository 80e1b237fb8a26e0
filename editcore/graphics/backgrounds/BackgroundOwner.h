#pragma once
// What a background uses of the editing core that holds it. The editing core
// implements it; a background without an owner changes without undo steps.

#include <memory>

class GElement;
class UndoOp;

class BackgroundOwner {
 public:
  virtual ~BackgroundOwner() = default;

  // Opens an undo step on the document's history; key is the background
  // (never dereferenced), so that repeated steps with one label merge.
  virtual UndoOp begin_undo_step(const char* label, bool merge, const void* key) = 0;
  // Asks for a redraw of the view (flags 1: from the existing render results).
  virtual void needsRedraw(int flags) = 0;

  // Whether the document holds an implicit reference element.
  virtual bool has_implicit_reference() = 0;
  // Adds an implicit reference element (its own undo step); the new element.
  virtual std::shared_ptr<GElement> add_implicit_reference() = 0;
  // Removes the first implicit reference element (its own undo step).
  virtual void remove_implicit_reference() = 0;
  // Lets the implicit reference take its scale from the background again.
  virtual void update_implicit_reference() = 0;
};
