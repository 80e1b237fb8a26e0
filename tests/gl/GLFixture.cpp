#include "gl/GLFixture.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "media/image/BitmapImage.h"

std::shared_ptr<OpenGLBackend> make_qt_backend(bool hide_gl30) {
  OpenGLBackend_Qt::Seams seams;
  seams.hide_gl30 = hide_gl30;
  return std::make_shared<OpenGLBackend_Qt>(seams);
}

OpenGLBackend* GLFixture::backend() {
  // Kept for the whole program: llvmpipe contexts are slow to make.
  static OpenGLBackend* shared = nullptr;
  static bool failed = false;
  if (!shared && !failed) {
    auto* b = new OpenGLBackend_Qt();
    b->createSurface();
    if (VNErrorPtr error = b->initialize()) {
      failed = true;
      ADD_FAILURE() << "no GL context: " << error->get_message();
      delete b;
    } else {
      shared = b;
    }
  }
  if (!shared) ADD_FAILURE() << "no GL backend";
  return shared;
}

std::shared_ptr<EditCoreGraphics_OpenGLES2> GLFixture::make_renderer(DrawnDocument* document, int width,
                                                                   int height) {
  auto renderer = std::make_shared<EditCoreGraphics_OpenGLES2>();
  renderer->set_edit_core(document);
  renderer->set_dots_per_mm(96.0 / 25.4);
  renderer->set_view_size(width, height, 0, 0);
  return renderer;
}

GLFixture::Frame GLFixture::render(EditCoreGraphics_OpenGLES2& renderer, int samples) {
  Frame frame;
  OpenGLBackend* b = backend();
  if (!b) return frame;
  const ViewPort& vp = renderer.get_view_port();
  b->setSamples(samples);
  if (VNErrorPtr error = b->resize(int(vp.width) * b->getPixelScale(), int(vp.height) * b->getPixelScale())) {
    ADD_FAILURE() << "resize: " << error->get_message();
    return frame;
  }
  if (VNErrorPtr error = b->beginRendering()) {
    ADD_FAILURE() << "beginRendering: " << error->get_message();
    return frame;
  }
  renderer.initializeGL(false);
  frame.result = renderer.renderFrame();
  auto image = b->readImage();
  if (!image.ok()) {
    ADD_FAILURE() << "readImage: " << image.get_error()->get_message();
    return frame;
  }
  frame.image = image.value();
  return frame;
}

uint32_t argb_at_row(const BitmapImage& image, int x, int row) {
  const uint8_t* p = image.row(row) + 4 * x;
  return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}

uint32_t argb_at(const BitmapImage& image, int x, int y) { return argb_at_row(image, x, image.height - 1 - y); }

bool argb_near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = int((a >> shift) & 0xff), cb = int((b >> shift) & 0xff);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}
