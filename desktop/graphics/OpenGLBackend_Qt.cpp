#include "desktop/graphics/OpenGLBackend_Qt.h"

#include <chrono>
#include <condition_variable>

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_3_0>
#include <QSurfaceFormat>
#include <QThread>

#include "base/platform/GuiThread.h"

#include "editcore/graphics/VNError_OpenGL.h"
#include "media/image/BitmapImage.h"

namespace {

const char* const kNotInitialised = "OpenGlOffscreenSurface::makeCurrent() - Window not yet properly initialized!";
const char* const kNoBackgroundFbo = "OpenGlOffscreenSurface::recreateFbo() - Failed to create background FBO!";
const char* const kNoResolveFbo = "OpenGlOffscreenSurface::recreateFbo() - Failed to create resolve FBO!";

VNErrorPtr gl_error(const std::string& detail) { return std::make_shared<VNError_OpenGL>(detail); }

// Errors a failed allocation leaves behind would be printed by the renderer's
// next check as if a drawing call had made them.
void drain_gl_errors(QOpenGLFunctions* f) {
  for (int i = 0; i < 64 && f->glGetError() != GL_NO_ERROR; ++i) {
  }
}

}  // namespace

OpenGLBackend_Qt::OpenGLBackend_Qt() = default;

OpenGLBackend_Qt::OpenGLBackend_Qt(Seams seams) : seams_(std::move(seams)) {}

OpenGLBackend_Qt::~OpenGLBackend_Qt() {
  release();
  destroySurface();
}

namespace {

QOffscreenSurface* make_offscreen_surface() {
  auto* surface = new QOffscreenSurface();
  surface->setFormat(QSurfaceFormat::defaultFormat());
  surface->create();
  return surface;
}

void delete_offscreen_surface(QOffscreenSurface* surface) {
  surface->destroy();
  delete surface;
}

bool on_gui_thread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

// A surface made on the GUI thread for a caller elsewhere. Shared with the
// queued function, so that a creation finishing after the caller gave up
// finds the slot, not a freed back end, and destroys its surface itself.
struct SurfaceHandover {
  std::mutex mutex;
  std::condition_variable made;
  QOffscreenSurface* surface = nullptr;
  bool done = false;
  bool abandoned = false;
};

}  // namespace

void OpenGLBackend_Qt::createSurface() {
  if (surface_) return;
  // On the xcb platform an off-screen surface is a window: only the GUI thread may make one.
  if (on_gui_thread()) {
    surface_ = make_offscreen_surface();
    return;
  }
  auto handover = std::make_shared<SurfaceHandover>();
  run_in_gui_thread([handover] {
    QOffscreenSurface* surface = make_offscreen_surface();
    std::lock_guard<std::mutex> lock(handover->mutex);
    if (handover->abandoned) {
      delete_offscreen_surface(surface);
      return;
    }
    handover->surface = surface;
    handover->done = true;
    handover->made.notify_all();
  });
  std::unique_lock<std::mutex> lock(handover->mutex);
  if (handover->made.wait_for(lock, std::chrono::milliseconds(seams_.surface_wait_ms), [&] { return handover->done; }))
    surface_ = handover->surface;
  else
    handover->abandoned = true;
}

void OpenGLBackend_Qt::destroySurface() {
  if (!surface_) return;
  QOffscreenSurface* surface = surface_;
  surface_ = nullptr;
  if (on_gui_thread()) {
    delete_offscreen_surface(surface);
    return;
  }
  // The surface belongs to the GUI thread; the queued function owns it from here on.
  auto handover = std::make_shared<SurfaceHandover>();
  run_in_gui_thread([handover, surface] {
    delete_offscreen_surface(surface);
    std::lock_guard<std::mutex> lock(handover->mutex);
    handover->done = true;
    handover->made.notify_all();
  });
  std::unique_lock<std::mutex> lock(handover->mutex);
  handover->made.wait_for(lock, std::chrono::milliseconds(seams_.surface_wait_ms), [&] { return handover->done; });
}

VNErrorPtr OpenGLBackend_Qt::initialize() {
  bool expected = false;
  if (!initialised_.compare_exchange_strong(expected, true)) return {};
  auto fail = [this](const char* detail) {
    delete context_;
    context_ = nullptr;
    functions_ = nullptr;
    functions30_ = nullptr;
    initialised_ = false;
    return gl_error(detail);
  };
  if (!surface_ || !surface_->isValid()) return fail("Failed to create OpenGL context! (no surface)");
  context_ = new QOpenGLContext();
  context_->setFormat(surface_->format());
  if (!context_->create()) return fail("Failed to create OpenGL context!");
  if (!context_->makeCurrent(surface_)) return fail("Failed to make the OpenGL context current!");
  functions_ = context_->functions();
  functions_->initializeOpenGLFunctions();
  functions30_ = seams_.hide_gl30 ? nullptr : context_->versionFunctions<QOpenGLFunctions_3_0>();
  if (functions30_) functions30_->initializeOpenGLFunctions();
  GLint max_side = 0;
  functions_->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_side);
  max_renderbuffer_size_ = max_side > 0 ? max_side : 0;
  return recreate_fbo();
}

void OpenGLBackend_Qt::release() {
  std::lock_guard<std::mutex> lock(releaseMutex_);
  if (context_) {
    if (surface_) context_->makeCurrent(surface_);
    delete_fbos();
    context_->doneCurrent();
    delete context_;
    context_ = nullptr;
    functions_ = nullptr;
    functions30_ = nullptr;
  }
  // The next initialize makes a 1 x 1 framebuffer again: one of the last
  // render's size (a full photo, multisampled) would cost a large allocation
  // that the next resize throws away.
  width_ = 1;
  height_ = 1;
  initialised_ = false;
}

void OpenGLBackend_Qt::delete_fbos() {
  delete fbo_;
  fbo_ = nullptr;
  delete resolveFbo_;
  resolveFbo_ = nullptr;
}

VNErrorPtr OpenGLBackend_Qt::make_current() {
  if (!initialised_ || !context_ || !fbo_) return gl_error(kNotInitialised);
  if (!surface_) return gl_error("Failed to make the OpenGL context current!");
  // Already current here: making it current again costs a round through GLX.
  if (QOpenGLContext::currentContext() == context_ && context_->surface() == surface_) return {};
  if (!context_->makeCurrent(surface_)) return gl_error("Failed to make the OpenGL context current!");
  return {};
}

VNErrorPtr OpenGLBackend_Qt::resize(int32_t width, int32_t height) {
  std::lock_guard<std::mutex> lock(renderMutex_);
  if (width <= 0 || height <= 0)
    return gl_error("OpenGlOffscreenSurface::resize() - Invalid size " + std::to_string(width) + " x " +
                    std::to_string(height));
  if (VNErrorPtr error = make_current()) return error;
  width_ = width;
  height_ = height;
  return recreate_fbo();
}

VNErrorPtr OpenGLBackend_Qt::recreate_fbo() {
  if (!context_) return {};
  // An invalid framebuffer is rebuilt, even at the same size: keeping it
  // would let blank renders pass as good ones.
  if (fbo_ && fbo_->isValid() && fbo_->size() == QSize(width_, height_)) return {};
  if (!surface_ || !context_->makeCurrent(surface_)) return gl_error("Failed to make the OpenGL context current!");
  delete_fbos();

  // Without any way to resolve, a multisampled picture could never be read.
  const bool can_resolve = functions30_ || QOpenGLFramebufferObject::hasOpenGLFramebufferBlit();
  QOpenGLFramebufferObjectFormat format;
  format.setSamples(can_resolve ? samples_ : 0);
  // The magnifiers clip with the stencil buffer.
  format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  fbo_ = new QOpenGLFramebufferObject(width_, height_, format);
  if (!fbo_->isValid()) {
    drain_gl_errors(functions_);
    return gl_error(kNoBackgroundFbo);
  }
  fbo_->bind();
  functions_->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  fbo_->release();
  if (fbo_->format().samples() < 1) return {};

  QOpenGLFramebufferObjectFormat plain;
  plain.setAttachment(QOpenGLFramebufferObject::NoAttachment);
  plain.setSamples(0);
  resolveFbo_ = new QOpenGLFramebufferObject(width_, height_, plain);
  if (!resolveFbo_->isValid()) {
    drain_gl_errors(functions_);
    return gl_error(kNoResolveFbo);
  }
  resolveFbo_->bind();
  functions_->glClear(GL_COLOR_BUFFER_BIT);
  resolveFbo_->release();
  return {};
}

VNErrorPtr OpenGLBackend_Qt::beginRendering() {
  std::lock_guard<std::mutex> lock(renderMutex_);
  if (VNErrorPtr error = initialize()) return error;
  if (VNErrorPtr error = make_current()) return error;
  if (!fbo_->isValid()) return gl_error(kNoBackgroundFbo);
  fbo_->bind();
  return {};
}

int32_t OpenGLBackend_Qt::get_framebuffer_samples() const { return fbo_ ? fbo_->format().samples() : 0; }

VNResult<std::shared_ptr<BitmapImage>> OpenGLBackend_Qt::readImage() {
  std::lock_guard<std::mutex> lock(renderMutex_);
  if (VNErrorPtr error = make_current()) return error;
  if (!fbo_->isValid()) return gl_error(kNoBackgroundFbo);
  if (fbo_->format().samples() < 1) return grab(fbo_);
  if (!resolveFbo_ || !resolveFbo_->isValid()) return gl_error(kNoResolveFbo);
  const int w = fbo_->width(), h = fbo_->height();
  if (functions30_) {
    functions30_->glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_->handle());
    functions30_->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_->handle());
    functions30_->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    functions30_->glBindFramebuffer(GL_FRAMEBUFFER, 0);
  } else {
    // Qt's blit goes through the framebuffer-blit extension.
    QOpenGLFramebufferObject::blitFramebuffer(resolveFbo_, QRect(0, 0, w, h), fbo_, QRect(0, 0, w, h),
                                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  functions_->glGetError();
  return grab(resolveFbo_);
}

VNResult<std::shared_ptr<BitmapImage>> OpenGLBackend_Qt::grab(QOpenGLFramebufferObject* source) {
  const GLuint handle = source->handle() ? source->handle() : context_->defaultFramebufferObject();
  const GLuint back = fbo_->handle() ? fbo_->handle() : context_->defaultFramebufferObject();
  const int w = source->width(), h = source->height();
  const GLenum internal = source->format().internalTextureFormat();
  if (internal != GL_RGBA && internal != GL_RGBA8 && internal != GL_BGRA)
    return gl_error("OpenGlOffscreenSurface::grabFramebuffer() - Unsupported framebuffer format");

  auto allocated = seams_.allocate_bitmap ? seams_.allocate_bitmap(w, h)
                                          : BitmapImage::create(w, h, PixelFormat::RGBA8);
  if (!allocated.ok()) return allocated.get_error();
  std::shared_ptr<BitmapImage> bitmap = std::move(allocated.value());

  if (functions30_) {
    functions30_->glBindFramebuffer(GL_READ_FRAMEBUFFER, handle);
    functions30_->glReadBuffer(GL_COLOR_ATTACHMENT0);
  } else {
    functions_->glBindFramebuffer(GL_FRAMEBUFFER, handle);
  }
  // Rows as GL gives them, bottom first; GL converts any of the accepted
  // storage orders to R, G, B, A bytes.
  functions_->glPixelStorei(GL_PACK_ALIGNMENT, 4);
  functions_->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bitmap->data);
  const GLenum code = functions_->glGetError();
  functions_->glBindFramebuffer(GL_FRAMEBUFFER, back);
  if (code != GL_NO_ERROR) {
    drain_gl_errors(functions_);
    return gl_error("OpenGlOffscreenSurface::grabFramebuffer() - glReadPixels failed");
  }
  return bitmap;
}
