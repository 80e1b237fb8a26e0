#pragma once
// Rendering without a window: a GL context current on the rendering thread,
// a framebuffer of a chosen size (multisampled on request) that the renderer
// draws into, and the finished picture read back as an RGBA bitmap.
//
// Order of use: createSurface on the GUI thread; initialize, then per job
// setSamples, resize, beginRendering, the frames and readImage on the
// rendering thread; release there when done; destroySurface on the GUI thread.

#include <cstdint>
#include <memory>

#include "base/core/VNResult.h"

struct BitmapImage;

class OpenGLBackend {
 public:
  virtual ~OpenGLBackend() = default;
  // Makes the surface the context draws on (GUI thread); nothing in the base.
  virtual void createSurface();
  // Makes the context and a 1 x 1 framebuffer (rendering thread); success in the base.
  [[nodiscard]] virtual VNErrorPtr initialize();
  // Drops the framebuffers and the context; nothing in the base.
  virtual void release();
  // Drops the surface (GUI thread); nothing in the base.
  virtual void destroySurface();
  // Makes the framebuffer width x height pixels.
  [[nodiscard]] virtual VNErrorPtr resize(int32_t width, int32_t height) = 0;
  // Initialises when needed, makes the context current and binds the framebuffer.
  [[nodiscard]] virtual VNErrorPtr beginRendering() = 0;
  // The picture in RGBA bytes; row 0 is the bottom of the view (GL row order).
  [[nodiscard]] virtual VNResult<std::shared_ptr<BitmapImage>> readImage() = 0;
  // Kept free; the Qt backend answers true.
  virtual bool reserved_query_1() = 0;
  // The multisample count of the next framebuffer; nothing in the base.
  virtual void setSamples(int32_t samples);
  // Kept free; the Qt backend answers true.
  virtual bool reserved_query_2() = 0;
  // Output pixels per rendered pixel.
  virtual int32_t getPixelScale() = 0;
  // The largest framebuffer side the context takes, pixels, known once
  // initialize succeeded; 0 when unknown (the base).
  virtual int32_t get_max_renderbuffer_size();
};
