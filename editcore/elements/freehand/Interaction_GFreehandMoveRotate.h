#pragma once
// The move-rotate gesture of a free-hand element: it moves and turns only
// the selected strokes.

#include "editcore/interaction/Interaction_MoveRotate.h"

class GFreehand;

class Interaction_GFreehandMoveRotate : public Interaction_MoveRotate {
 public:
  // The element moved (not owned).
  void set_freehand(GFreehand* owner);

 protected:
  // The selected strokes by m, the drawn polygons following at once.
  void transform_element(const AffineTransform& m) override;

 private:
  GFreehand* owner_ = nullptr;
};
