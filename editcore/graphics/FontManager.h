#pragma once
// The text interface of the drawing layer: measures and draws one-line texts
// in the fonts of one drawing context. Implementations serialise their own
// use, so it may be called from the render workers and the drawing thread.

#include "editcore/geometry/BoundingBox.h"

class EditCoreGraphics;
struct TextStyle;

class FontManager {
 public:
  virtual ~FontManager() = default;

  // The box of text (NUL-terminated UTF-8) relative to the pen start on the
  // baseline, in drawing units: x the left offset, y the top offset (negative
  // above the baseline), then width and height. graphics may be null (view
  // scale 1). advance, when given, receives the pen position after the text.
  virtual BoundingBox getBoundingBox(EditCoreGraphics* graphics, const char* text, const TextStyle& style,
                                     double* advance) = 0;
  // Draws text with its baseline starting at (x, y) and running along the
  // unit vector (dx, dy), glyphs and outline in the style's colours; grow lets
  // the glyph cache make larger textures. Returns 0.
  virtual int renderString(EditCoreGraphics* graphics, const char* text, const TextStyle& style, int grow,
                           double x, double y, double dx, double dy) = 0;
};
