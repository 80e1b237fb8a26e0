#pragma once
// One segment of a line pattern: drawn or skipped in turn with its neighbours.

#include <cstdint>

// How the dashes of a segment end; stored by name ("flat", "round").
enum class LinePatternSegmentType : uint8_t { flat = 0, round = 1 };

struct LinePatternSegment {
  double length = 0;  // in line widths; 0 makes a dot
  LinePatternSegmentType segment_type = LinePatternSegmentType::flat;  // ends of its dashes
};
