#pragma once
// A segment between two points.

#include "editcore/geometry/GPoint.h"

struct BoundingBox;

struct Segment {
  GPoint p0;  // first end point
  GPoint p1;  // second end point

  Segment() = default;
  Segment(const GPoint& a, const GPoint& b) : p0(a), p1(b) {}

  // The distance between the end points.
  double length() const;
  // Cuts the segment to box grown by margin, moving the end points in place
  // (also when the result is false); false when nothing of it is near the box.
  bool clip_to_box(const BoundingBox& box, double margin);
};
