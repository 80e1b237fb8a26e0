#pragma once
// A multi-line text laid out into lines of shaped glyphs for a box of given
// width (FontManager::layoutText). Lengths are in drawing units; y grows
// downwards.

#include <vector>

#include "editcore/geometry/BoundingBox.h"
#include "editcore/graphics/text/ShapedGlyph.h"

struct TextLine {
  double x = 0.0;       // pen start of the line
  double y = 0.0;       // baseline, from the layout's top
  double left = 0.0;    // horizontal extent of the line
  double right = 0.0;
  std::vector<ShapedGlyph> glyphs;  // in drawing order, left to right
};

struct TextLayout {
  BoundingBox box;      // the frame: the requested width (made positive), the height of all lines
  BoundingBox bounds;   // from the leftmost line start to the rightmost line end
  std::vector<TextLine> lines;
};
