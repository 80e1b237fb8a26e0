#pragma once
// A paragraph broken into lines of a given width (FontManager::fitParagraph).
// Lengths are in drawing units; y grows downwards.

#include <string>
#include <vector>

#include "editcore/geometry/BoundingBox.h"

struct ParagraphLine {
  double x = 0.0;      // pen start of the line
  double y = 0.0;      // baseline, from the paragraph top
  double left = 0.0;   // horizontal extent of the line
  double right = 0.0;
  std::string text;    // UTF-8 text of the line's characters
};

struct FittedParagraph {
  bool fits = true;     // false when a single word was wider than the width
  BoundingBox box;      // the frame: x 0, the requested width, the height of all lines
  BoundingBox bounds;   // from the leftmost line start to the rightmost line end
  std::vector<ParagraphLine> lines;
};
