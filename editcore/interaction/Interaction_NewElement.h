#pragma once
// The common part of the creating tools that draw their element with one
// touch: the category and priorities of a creating tool, the drawing touch,
// the magnifier, and the one way a tool ends. A cancel of the drawing touch
// drops what the tool drew (drop_drawing) and ends the tool; ending it
// (deactivate: a cancel, Escape, another tool) asks for a redraw, closes the
// magnifier, tells the user interface that no element was made, lets the
// class settle what it drew and its undo step (settle_drawing) and
// unregisters the tool.

#include <cstdint>
#include <memory>

#include "editcore/interaction/Interaction.h"
#include "editcore/interaction/InteractionCategory.h"

class GElement;

class Interaction_NewElement : public Interaction {
 public:
  // Creates an element.
  uint32_t get_category() const override { return InteractionCategory::kCreate; }
  double get_priority_class() const override { return 100000; }
  double get_priority_distance() const override { return 0; }
  // For the drawing touch only: drop_drawing, then deactivate.
  void touchCancel(const Touch& touch) override;
  // Ends the tool; what stays of the drawing is settle_drawing's to say.
  void deactivate() override;

  // The open magnifier's id, -1 for none.
  int32_t get_magnifier_id() const { return magnifier_id_; }

 protected:
  // What a cancel removes before the tool ends; nothing in the base.
  virtual void drop_drawing();
  // Under deactivate, with or without a document: decides what stays of the
  // drawing and closes the tool's undo step.
  virtual void settle_drawing() = 0;
  // Takes element out of the document without an undo step of its own; nothing without a document.
  void remove_quietly(const std::shared_ptr<GElement>& element);
  // Closes the magnifier when one is open.
  void close_magnifier();

  int32_t touch_id_ = 0;
  int32_t magnifier_id_ = -1;
};
