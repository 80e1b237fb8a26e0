#pragma once
// One snap candidate: a copy of a feature of another element or of a
// reference plane, taken when the list is filled.

class EditCoreGraphics;
class SnapElementList;
struct GPoint;

class SnapElement {
 public:
  virtual ~SnapElement() = default;
  // Offers the candidate nearest to the moving point p (image coordinates).
  virtual void snap_point(SnapElementList& list, const GPoint& p) const = 0;
  // Offers a new position of p1 for the moving segment p1–p2; nothing by default.
  virtual void snap_segment(SnapElementList& list, const GPoint& p1, const GPoint& p2) const;
  // Draws the candidate while the list is shown; nothing by default.
  virtual void draw(EditCoreGraphics& graphics) const;

  // 1 for the axis lines of the image or of a reference plane, else 0.
  int is_axis_line = 0;
};
