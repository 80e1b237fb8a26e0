#pragma once
// Off-screen rendering through Qt: a QOffscreenSurface made on the GUI
// thread, a QOpenGLContext and framebuffer objects made and used on the one
// rendering thread. The framebuffer has a combined depth-stencil attachment
// (the magnifiers clip with the stencil buffer); with samples above 0 it is
// multisampled and read back through a single-sampled resolve framebuffer.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "editcore/graphics/OpenGLBackend.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLFunctions;
class QOpenGLFunctions_3_0;

class OpenGLBackend_Qt : public OpenGLBackend {
 public:
  // Makes the bitmap that readImage fills (width, height in pixels, RGBA).
  using BitmapAllocator = std::function<VNResult<std::shared_ptr<BitmapImage>>(int32_t, int32_t)>;
  // Replaceable parts, for tests.
  struct Seams {
    BitmapAllocator allocate_bitmap;  // empty: BitmapImage::create
    bool hide_gl30 = false;           // behave as if the context had no GL 3.0 functions
    int32_t surface_wait_ms = 5000;   // how long a call off the GUI thread waits for the surface's creation
  };

  OpenGLBackend_Qt();
  explicit OpenGLBackend_Qt(Seams seams);
  ~OpenGLBackend_Qt() override;
  OpenGLBackend_Qt(const OpenGLBackend_Qt&) = delete;
  OpenGLBackend_Qt& operator=(const OpenGLBackend_Qt&) = delete;

  // A surface in Qt's default format. Off the GUI thread it is made there,
  // waited for at most surface_wait_ms; after that there is no surface and
  // initialize fails.
  void createSurface() override;
  // The context and a 1 x 1 framebuffer; success at once when done already.
  [[nodiscard]] VNErrorPtr initialize() override;
  // Drops the framebuffers and the context; initialize makes new ones.
  void release() override;
  // Drops the surface (GUI thread).
  void destroySurface() override;
  // Rebuilds the framebuffer unless it is valid and already width x height pixels.
  [[nodiscard]] VNErrorPtr resize(int32_t width, int32_t height) override;
  // Initialises when needed, makes the context current and binds the framebuffer.
  [[nodiscard]] VNErrorPtr beginRendering() override;
  // The picture in RGBA bytes, resolved first when multisampled; row 0 is the bottom.
  [[nodiscard]] VNResult<std::shared_ptr<BitmapImage>> readImage() override;
  bool reserved_query_1() override { return true; }
  // The multisample count used by the next framebuffer rebuild.
  void setSamples(int32_t samples) override { samples_ = samples; }
  bool reserved_query_2() override { return true; }
  // 1: one output pixel per rendered pixel.
  int32_t getPixelScale() override { return 1; }
  // GL_MAX_RENDERBUFFER_SIZE of the context, 0 before initialize.
  int32_t get_max_renderbuffer_size() override { return max_renderbuffer_size_; }

  // The samples of the current framebuffer, 0 without one.
  int32_t get_framebuffer_samples() const;
  // Whether a resolve framebuffer exists.
  bool has_resolve_framebuffer() const { return resolveFbo_ != nullptr; }
  // The context, null before initialize and after release.
  QOpenGLContext* get_context() const { return context_; }

 private:
  [[nodiscard]] VNErrorPtr make_current();
  [[nodiscard]] VNErrorPtr recreate_fbo();
  [[nodiscard]] VNResult<std::shared_ptr<BitmapImage>> grab(QOpenGLFramebufferObject* fbo);
  void delete_fbos();

  Seams seams_;
  std::mutex releaseMutex_;
  QOffscreenSurface* surface_ = nullptr;
  std::atomic<bool> initialised_{false};
  std::mutex renderMutex_;
  QOpenGLContext* context_ = nullptr;
  QOpenGLFunctions* functions_ = nullptr;
  QOpenGLFunctions_3_0* functions30_ = nullptr;
  QOpenGLFramebufferObject* fbo_ = nullptr;
  QOpenGLFramebufferObject* resolveFbo_ = nullptr;
  int32_t width_ = 1;
  int32_t height_ = 1;
  int32_t samples_ = 0;
  std::atomic<int32_t> max_renderbuffer_size_{0};
};
