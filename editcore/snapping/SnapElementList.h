#pragma once
// The snap targets that elements offer while a point or a line is dragged.

class SnapElementList {
 public:
  virtual ~SnapElementList() = default;
};
