#pragma once
// The document's background as the renderer sees it: its rectangle, the
// colour the frame is cleared with and its drawing.

#include <cstdint>

#include "editcore/geometry/BoundingBox.h"

class EditCoreGraphics;

class GLBackgroundImage {
 public:
  virtual ~GLBackgroundImage() = default;
  // The rectangle stored as the annotation's content area (image units).
  virtual BoundingBox get_content_area() const = 0;
  // Whether frames are cleared with get_clear_color instead of the renderer's grey.
  virtual bool has_clear_color() const = 0;
  // The clear colour as 0xRRGGBB; drawn opaque.
  virtual uint32_t get_clear_color() const = 0;
  // Draws the background through the graphics.
  virtual void draw(EditCoreGraphics* graphics) = 0;
};
