#pragma once
// What the graphics need of the document they draw: its two mutexes, its
// frame drawing, its redraw request and its content area. The editing core implements it.

#include <cstdint>
#include <mutex>

#include "editcore/geometry/BoundingBox.h"

class EditCoreGraphics;

class DrawnDocument {
 public:
  virtual ~DrawnDocument() = default;
  // Held by the renderer for a whole frame.
  virtual std::mutex& get_render_mutex() = 0;
  // The document's recursive main mutex, held by input handling and the frame drawing.
  virtual std::recursive_mutex& get_main_mutex() = 0;
  // Draws the background, the elements, the overlays and the interactions of
  // one pass (pass word: flags in the low half, magnifier id in the high
  // half); 1 when the picture is complete, 0 while something is not ready.
  virtual int32_t draw_frame(EditCoreGraphics& graphics, uint64_t pass) = 0;
  // Asks for another frame; safe from any thread.
  virtual void needsRedraw(int32_t flags) = 0;
  // The content area (image coordinates) of the annotation shown; (-500,
  // -500, 1000, 1000) when there is none or it cannot be read.
  virtual BoundingBox get_content_area() { return BoundingBox(-500, -500, 1000, 1000); }
};
