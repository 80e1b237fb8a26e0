#pragma once
// An enlarged view around one point while it is dragged. The owner is the
// element or the interaction whose point is shown.

#include <cstdint>
#include <memory>

#include "editcore/geometry/GPoint.h"
#include "editcore/graphics/ViewPort.h"

class MagnifierTarget;
struct MagnifierPlacement;

struct Magnifier {
  int32_t state = 0;                         // 0 free, 1 open
  int32_t id = -1;                           // handed out when it opens
  ViewPort viewPort;                         // the magnifier's own view
  int16_t dx = 0;                            // preferred side: > 0 right, < 0 left
  int16_t dy = 0;                            // > 0 bottom, < 0 top
  std::shared_ptr<MagnifierTarget> ownerElement;  // the element, kept alive while open
  MagnifierTarget* ownerInteraction = nullptr;    // the interaction, not owned; detached when it unregisters
  int32_t pointIndex = 0;                    // the point asked of the owner
  GPoint lastPoint;                          // last known target (image coordinates)
  double zoom = 2.0;                         // relative to the main view
  MagnifierPlacement* placement = nullptr;   // where it is shown, not owned

  bool is_open() const { return state == 1; }
};
