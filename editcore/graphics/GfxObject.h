#pragma once
// Something drawable that an element builds on a render worker and draws in
// later frames on the drawing thread.

class GfxObject {
 public:
  virtual ~GfxObject() = default;

  // Draws the object with the colours it holds.
  virtual void draw() = 0;
};
