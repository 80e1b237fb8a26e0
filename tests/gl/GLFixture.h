#pragma once
// The GL fixture of every GL test program: one off-screen backend per
// program on the real Qt platform, driven in the order the rendering
// pipeline uses, a renderer over a fake document, and pixel reading.
// Bitmaps come back in GL row order: row 0 is the bottom of the view.

#include <cstdint>
#include <memory>

#include "base/core/VNResult.h"

class DrawnDocument;
class EditCoreGraphics_OpenGLES2;
class OpenGLBackend;
struct BitmapImage;

class GLFixture {
 public:
  // Mesa unloads its driver when the last display connection closes; what
  // the driver keeps for the process then shows in the leak report as
  // allocations of an unknown module, which the suppressions cannot name.
  // Loads the driver once more, never to be unloaded, which keeps its name
  // in those stacks. Any time before the process ends.
  static void keep_drivers_loaded();

  // The program's backend: surface, context and a 1 x 1 framebuffer, made on
  // first use (on the GUI thread). A failure fails the calling test.
  static OpenGLBackend* backend();

  // A renderer for the document with a view of width x height pixels at 96 dpi.
  static std::shared_ptr<EditCoreGraphics_OpenGLES2> make_renderer(DrawnDocument* document, int width,
                                                                 int height);

  struct Frame {
    int32_t result = -1;                  // renderFrame's result
    std::shared_ptr<BitmapImage> image;   // null when the read-back failed
  };
  // Sizes the framebuffer to the renderer's view, begins rendering, sets up
  // the renderer's GL state, draws one frame and reads it back. A backend
  // error fails the calling test.
  static Frame render(EditCoreGraphics_OpenGLES2& renderer, int samples = 0);
};

// The pixel at column x, row y of the bitmap (row 0 at the bottom) as 0xAARRGGBB.
uint32_t argb_at_row(const BitmapImage& image, int x, int row);
// The pixel at (x, y) counted from the top-left of the view, as 0xAARRGGBB.
uint32_t argb_at(const BitmapImage& image, int x, int y);
// Whether each channel of a and b differs by at most tolerance.
bool argb_near(uint32_t a, uint32_t b, int tolerance = 3);
