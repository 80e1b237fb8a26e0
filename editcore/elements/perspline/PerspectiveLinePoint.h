#pragma once
// One point of a perspective line with its label and interactions.

#include <functional>
#include <memory>

#include "editcore/geometry/GPoint.h"

class Interaction_DragPoint;
class Interaction_EditText;
class Label_Dimension;

struct PerspectiveLinePoint {
  int id = 0;              // 0 the zero point, 1 and 2 the reference points, 3 and up measurement points
  GPoint position;         // image coordinates
  double distance = 0;     // signed distance from point 0 along the line, image units
  bool dragged = false;    // being dragged
  std::shared_ptr<Interaction_DragPoint> drag_interaction;
  std::shared_ptr<Label_Dimension> label;  // label index = id
  // Held weakly by the label; calls the line back when a value changes.
  std::shared_ptr<std::function<void(int)>> value_listener;
  std::shared_ptr<Interaction_EditText> edit_interaction;  // a tap on the label
};
