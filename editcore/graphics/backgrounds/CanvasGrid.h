#pragma once
// The lines of a blank canvas's grid for one frame, as plain numbers: which
// lines lie in the visible part of the canvas, and how opaque each pass is at
// the current zoom. Lines always lie at multiples of grid unit / n; the zoom
// only decides which passes are drawn and how strongly.

#include <cstdint>
#include <vector>

#include "editcore/geometry/BoundingBox.h"
#include "editcore/geometry/GPoint.h"

class CanvasGrid {
 public:
  // What one frame's grid depends on.
  struct Input {
    BoundingBox visible;          // the view's visible image rectangle
    BoundingBox extent;           // the canvas area
    float grid_unit = 125.0f;     // coarse spacing, image units
    int32_t subdivisions = 5;     // fine cells per coarse cell; 0 counts as 1
    double fine_mm = 1.0;         // the fine spacing in display millimetres
    double px2 = 2.0;             // 2 image units in screen pixels
    bool interactive = false;     // an editor window: passes fade with the density
    uint32_t fine_color = 0;      // 0xAARRGGBB; the alpha byte is replaced
    uint32_t coarse_color = 0;
  };

  // One call of drawLineSegments: two points per line.
  struct Pass {
    bool coarse = false;
    double opacity = 1.0;
    uint32_t color = 0;  // the pass colour with alpha ⌊255 × opacity⌋
    std::vector<GPoint> points;
  };

  // The passes to draw, fine before coarse; passes that are skipped (no fine
  // lines, or too dense in an editor) are left out.
  static std::vector<Pass> compute(const Input& input);
  // The opacity of a pass before the sub-pixel factor; 0 when it is skipped.
  static double pass_opacity(bool coarse, int32_t n, double fine_mm, bool interactive);
  // The border of area as four segments (top, left, bottom, right).
  static std::vector<GPoint> border(const BoundingBox& area);
};
