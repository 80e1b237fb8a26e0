// The off-screen backend on the real Qt platform: its life cycle, its
// framebuffers with and without multisampling, read-back and its errors.
#include <memory>

#include <QThread>

#include <gtest/gtest.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "base/core/VNError_OutOfMemory.h"
#include "base/i18n/BuiltinErrorTexts.h"
#include "desktop/graphics/OpenGLBackend_Qt.h"
#include "editcore/graphics/VNError_OpenGL.h"
#include "gl/GLFixture.h"
#include "media/image/BitmapImage.h"
#include "support/TestTranslations.h"

namespace {

const char* const kNotInitialised = "OpenGlOffscreenSurface::makeCurrent() - Window not yet properly initialized!";
const char* const kNoBackgroundFbo = "OpenGlOffscreenSurface::recreateFbo() - Failed to create background FBO!";

std::string detail_of(const VNErrorPtr& error) {
  auto gl = std::dynamic_pointer_cast<const VNError_OpenGL>(error);
  return gl ? gl->get_detail() : (error ? "not a GL error: " + error->get_message() : "no error");
}

// Fills the bound framebuffer with one colour through the backend's context.
void fill(float r, float g, float b) {
  QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
  f->glClearColor(r, g, b, 1.0f);
  f->glClear(GL_COLOR_BUFFER_BIT);
}

class Backend : public ::testing::Test {
 protected:
  void SetUp() override { backend.createSurface(); }
  OpenGLBackend_Qt backend;
};

TEST_F(Backend, InitializeTwiceKeepsTheFirstContext) {
  ASSERT_FALSE(backend.initialize());
  QOpenGLContext* first = backend.get_context();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(backend.initialize());
  EXPECT_EQ(backend.get_context(), first);
  // After release a new context is made.
  backend.release();
  EXPECT_EQ(backend.get_context(), nullptr);
  ASSERT_FALSE(backend.initialize());
  EXPECT_NE(backend.get_context(), nullptr);
}

TEST_F(Backend, OnePixelRightAfterInitializeIsTheClearedColour) {
  ASSERT_FALSE(backend.initialize());
  auto image = backend.readImage();
  ASSERT_TRUE(image.ok()) << image.get_error()->get_message();
  const BitmapImage& b = *image.value();
  EXPECT_EQ(b.width, 1);
  EXPECT_EQ(b.height, 1);
  EXPECT_EQ(b.format, PixelFormat::RGBA8);
  EXPECT_EQ(b.bytes_per_row, 4);
  EXPECT_EQ(argb_at(b, 0, 0), 0x00000000u);
}

TEST_F(Backend, FramebuffersWithAndWithoutSamplesReadTheRenderedPicture) {
  struct Case {
    const char* name;
    int samples;
    bool hide_gl30;
    bool resolved;
  };
  const Case cases[] = {
      {"single-sampled", 0, false, false},
      {"multisampled, resolved by the GL 3.0 blit", 4, false, true},
      {"multisampled without the GL 3.0 functions", 4, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenGLBackend_Qt::Seams seams;
    seams.hide_gl30 = c.hide_gl30;
    OpenGLBackend_Qt b(seams);
    b.createSurface();
    ASSERT_FALSE(b.initialize());
    b.setSamples(c.samples);
    ASSERT_FALSE(b.resize(12, 10));
    EXPECT_EQ(b.has_resolve_framebuffer(), c.resolved);
    EXPECT_EQ(b.get_framebuffer_samples() > 0, c.resolved);
    ASSERT_FALSE(b.beginRendering());
    fill(1, 0, 0);
    auto image = b.readImage();
    ASSERT_TRUE(image.ok()) << image.get_error()->get_message();
    EXPECT_EQ(image.value()->width, 12);
    EXPECT_EQ(image.value()->height, 10);
    EXPECT_EQ(argb_at(*image.value(), 6, 5), 0xffff0000u);
  }
}

TEST_F(Backend, SameSizeAfterNewSamplesKeepsTheFramebuffer) {
  ASSERT_FALSE(backend.initialize());
  backend.setSamples(4);
  ASSERT_FALSE(backend.resize(8, 8));
  const int samples = backend.get_framebuffer_samples();
  EXPECT_GT(samples, 0);
  backend.setSamples(0);
  ASSERT_FALSE(backend.resize(8, 8));
  EXPECT_EQ(backend.get_framebuffer_samples(), samples);
  EXPECT_TRUE(backend.has_resolve_framebuffer());
  ASSERT_FALSE(backend.resize(9, 8));  // a new size takes the new count
  EXPECT_EQ(backend.get_framebuffer_samples(), 0);
  EXPECT_FALSE(backend.has_resolve_framebuffer());
}

TEST_F(Backend, MisuseGivesClearErrors) {
  ScopedTranslationPool pool;
  register_error_texts(pool.pool());
  struct Case {
    const char* name;
    std::function<VNErrorPtr(OpenGLBackend_Qt&)> call;
    std::string detail;
  };
  const Case cases[] = {
      {"resize before initialize", [](OpenGLBackend_Qt& b) { return b.resize(4, 4); }, kNotInitialised},
      {"read before initialize", [](OpenGLBackend_Qt& b) { return b.readImage().get_error(); }, kNotInitialised},
      {"resize after release",
       [](OpenGLBackend_Qt& b) {
         (void)b.initialize();
         b.release();
         return b.resize(4, 4);
       },
       kNotInitialised},
      {"read after release",
       [](OpenGLBackend_Qt& b) {
         (void)b.initialize();
         b.release();
         return b.readImage().get_error();
       },
       kNotInitialised},
      {"zero size",
       [](OpenGLBackend_Qt& b) {
         (void)b.initialize();
         return b.resize(0, 4);
       },
       "OpenGlOffscreenSurface::resize() - Invalid size 0 x 4"},
      {"negative size",
       [](OpenGLBackend_Qt& b) {
         (void)b.initialize();
         return b.resize(-1, -1);
       },
       "OpenGlOffscreenSurface::resize() - Invalid size -1 x -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenGLBackend_Qt b;
    b.createSurface();
    const VNErrorPtr error = c.call(b);
    EXPECT_EQ(detail_of(error), c.detail);
  }

  // Without a surface, beginRendering initialises by itself and fails.
  OpenGLBackend_Qt bare;
  const VNErrorPtr error = bare.beginRendering();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->get_message(), "OpenGL error: \"Failed to create OpenGL context! (no surface)\".");
  EXPECT_EQ(bare.get_context(), nullptr);
}

TEST_F(Backend, FramebufferThatCannotBeMadeIsTriedAgain) {
  ASSERT_FALSE(backend.initialize());
  // Far beyond any GL's largest texture.
  EXPECT_EQ(detail_of(backend.resize(1 << 20, 1)), kNoBackgroundFbo);
  EXPECT_EQ(detail_of(backend.resize(1 << 20, 1)), kNoBackgroundFbo);
  EXPECT_EQ(detail_of(backend.beginRendering()), kNoBackgroundFbo);
  EXPECT_EQ(detail_of(backend.readImage().get_error()), kNoBackgroundFbo);
  ASSERT_FALSE(backend.resize(8, 8));
  ASSERT_FALSE(backend.beginRendering());
  fill(0, 1, 0);
  auto image = backend.readImage();
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(argb_at(*image.value(), 4, 4), 0xff00ff00u);
}

TEST(BackendReadBack, BufferThatCannotBeAllocatedGivesOutOfMemoryWithTheByteCount) {
  std::vector<std::pair<int32_t, int32_t>> asked;
  OpenGLBackend_Qt::Seams seams;
  seams.allocate_bitmap = [&](int32_t w, int32_t h) -> VNResult<std::shared_ptr<BitmapImage>> {
    asked.emplace_back(w, h);
    return VNErrorPtr(std::make_shared<VNError_OutOfMemory>(int64_t(w) * 4 * h, true));
  };
  OpenGLBackend_Qt b(seams);
  b.createSurface();
  ASSERT_FALSE(b.initialize());
  ASSERT_FALSE(b.resize(8, 6));
  auto image = b.readImage();
  ASSERT_FALSE(image.ok());
  auto oom = std::dynamic_pointer_cast<const VNError_OutOfMemory>(image.get_error());
  ASSERT_TRUE(oom);
  EXPECT_EQ(oom->get_bytes(), 8 * 4 * 6);
  EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{{8, 6}}));
  // The context is left usable.
  EXPECT_EQ(QOpenGLContext::currentContext()->functions()->glGetError(), GLenum(GL_NO_ERROR));
}

TEST(BackendThreads, SurfaceOnTheGuiThreadRenderingOnAWorker) {
  OpenGLBackend_Qt b;
  b.createSurface();  // the GUI thread
  std::string failure;
  uint32_t pixel = 0;
  // A QThread, as the rendering pipeline's worker is one.
  std::unique_ptr<QThread> worker(QThread::create([&] {
    if (VNErrorPtr e = b.initialize()) {
      failure = e->get_message();
      return;
    }
    for (int samples : {0, 4}) {
      b.setSamples(samples);
      VNErrorPtr e = b.resize(16 + samples, 16);
      if (!e) e = b.beginRendering();
      if (e) {
        failure = e->get_message();
        break;
      }
      fill(0, 0, 1);
      auto image = b.readImage();
      if (!image.ok()) {
        failure = image.get_error()->get_message();
        break;
      }
      pixel = argb_at(*image.value(), 8, 8);
      if (pixel != 0xff0000ffu) break;
    }
    b.release();
  }));
  worker->start();
  worker->wait();
  b.destroySurface();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(pixel, 0xff0000ffu);
}

}  // namespace
