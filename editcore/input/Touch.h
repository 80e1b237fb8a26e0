#pragma once
// One pointer or finger sample, as the editor widget hands it to the EditCore.

#include <cstdint>

#include "editcore/geometry/GPoint.h"

class EditCoreGraphics;

struct Touch {
  int32_t id = 0;                         // one press from down to up; a new press gets a new id
  GPoint image_position;                  // image coordinates
  GPoint view_position;                   // view pixels from the view centre; zero when the source gives none
  double time = 0.0;                      // wall clock in seconds (milliseconds since the epoch / 1000)
  EditCoreGraphics* graphics = nullptr;   // the view's graphics, not owned
};
