#pragma once
// Something drawable that an element builds on a render worker and draws in
// later frames on the drawing thread: polygon draw data, grab handles.

class GfxObject {
 public:
  virtual ~GfxObject() = default;

  // Draws the object with the colours it holds; on the drawing thread.
  virtual void draw() = 0;
};
