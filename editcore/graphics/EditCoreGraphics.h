#pragma once
// The drawing interface that elements render and draw through. The element
// base draws nothing itself.

class EditCoreGraphics {
 public:
  virtual ~EditCoreGraphics() = default;
};
