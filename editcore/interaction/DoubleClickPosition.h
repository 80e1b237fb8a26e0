#pragma once
// Which part of an element a press of a double tap hit (an edge, a segment,
// an intersection); the element's own subclasses say which.

class DoubleClickPosition {
 public:
  virtual ~DoubleClickPosition() = default;
  // Whether other names the same part; only positions of one hit test are compared.
  virtual bool equals(const DoubleClickPosition& other) const = 0;
};
