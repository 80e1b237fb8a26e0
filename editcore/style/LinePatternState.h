#pragma once
// Where a line pattern stands, so that it continues from one path of an
// element to the next.

#include <cstdint>

class LinePattern;

struct LinePatternState {
  int16_t segment_index = 0;  // the current segment
  double remaining = 0;       // what is left of the current segment, in line widths
  bool drawing = true;        // whether the current segment is drawn

  // Index 0, remaining 0, drawing.
  LinePatternState() = default;
  // A fresh cursor: index 0, the length of segment 0 (0 without segments), drawing.
  explicit LinePatternState(const LinePattern& pattern);
};
