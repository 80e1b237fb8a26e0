#pragma once
// The glue of the label drag that every measure embeds: the label moves
// along the line, past either end to sit beyond it, or back to the middle
// when pulled far from the line; one undo step "measure:drag-label" per
// drag, merging with the next label drag.

#include "editcore/undo/UndoOp.h"
#include "editcore/interaction/Interaction_DragNew.h"

class GMeasure;

class DragLabel_Glue : public Interaction_DragNew::Interaction_Drag_Glue {
 public:
  // measure (not owned) owns the drag that owns this glue.
  explicit DragLabel_Glue(GMeasure* measure) : measure_(measure) {}
  ~DragLabel_Glue() override;

  // The distance from the label's text stroke in font sizes; grabs the label's anchor.
  Interaction_DragNew::GrabDistance get_grab_distance(const GPoint& press) override;
  // position: the dragged label anchor; pointer: the touch (image coordinates).
  void move_to(const GPoint& position, const GPoint& pointer) override;
  void begin_drag() override;
  void end_drag() override;
  void draw_grab_area(EditCoreGraphics* graphics) override;

 private:
  GMeasure* measure_;
  UndoOp undo_op_;
  double start_position_ = 0.5;
  int start_mode_ = 0;
  int start_end_ = 1;
};
