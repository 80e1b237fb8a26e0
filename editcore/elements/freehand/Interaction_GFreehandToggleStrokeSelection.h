#pragma once
// A tap on one stroke of a free-hand element: selects or deselects that
// stroke. Its area is the stroke's segments between element points, which
// the element sets whenever its strokes change.

#include <string>

#include "editcore/interaction/Interaction_ClickOnPolygon.h"

class GFreehand;

class Interaction_GFreehandToggleStrokeSelection : public Interaction_ClickOnPolygon {
 public:
  Interaction_GFreehandToggleStrokeSelection();

  // Binds the interaction to the owning element and the stroke's index in it.
  void set_stroke(GFreehand* owner, int index);
  GFreehand* get_owner() const { return owner_; }
  int get_stroke_index() const { return stroke_index_; }

  // 1: a click on an element.
  uint32_t get_category() const override;
  // "GFreehandToggleStrokeSelection".
  std::string get_debug_name() const override;
  // Toggles the stroke's selection at its owner.
  void on_click() override;

 private:
  GFreehand* owner_ = nullptr;
  int stroke_index_ = 0;
};
