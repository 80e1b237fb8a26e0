// The renderer's programs across GL contexts: contexts that share objects
// compile them once and still draw each with its own view, a context of its
// own compiles its own, and a share group that is gone leaves nothing behind
// for a later one.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include "editcore/graphics/EditCoreGraphics_OpenGLES2.h"
#include "editcore/graphics/SharedShaderPrograms.h"
#include "editcore/support/FakeDrawnDocument.h"
#include "gl/GLFixture.h"

namespace shared_programs_test {

constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kGrey = 0xff666666u;

// A context on an off-screen surface, with a frame buffer of the view's size
// and a renderer that draws a red line across the view at one row.
struct Canvas {
  Canvas(QOffscreenSurface& surface, QOpenGLContext* share, int size, int line_row) : surface(surface), size(size) {
    if (share) context.setShareContext(share);
    if (!context.create() || !context.makeCurrent(&surface)) return;
    fbo = std::make_unique<QOpenGLFramebufferObject>(size, size);
    doc.draw = [this, line_row](EditCoreGraphics& g, uint64_t) {
      const double y = line_row + 0.5 - this->size / 2.0;
      g.drawLineSegments({GPoint(-this->size / 2.0, y), GPoint(this->size / 2.0, y)}, kRed);
      return 1;
    };
    renderer = GLFixture::make_renderer(&doc, size, size);
  }
  ~Canvas() {
    if (context.makeCurrent(&surface)) fbo.reset();
  }
  bool ok() const { return fbo && fbo->isValid(); }
  // Draws one frame and reads it back, top row first.
  QImage frame() {
    if (!context.makeCurrent(&surface)) return {};
    fbo->bind();
    renderer->initializeGL(false);
    renderer->renderFrame();
    return fbo->toImage();
  }
  GLuint color_program() {
    context.makeCurrent(&surface);
    return renderer->get_color_program();
  }

  QOffscreenSurface& surface;
  int size;
  QOpenGLContext context;
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
  FakeDrawnDocument doc;
  std::shared_ptr<EditCoreGraphics_OpenGLES2> renderer;
};

// The rows of a frame's centre column that are red.
std::vector<int> red_rows(const QImage& image) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y)
    if ((image.pixel(image.width() / 2, y) | 0xff000000u) == kRed) rows.push_back(y);
  return rows;
}

class SharedPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    surface.create();
    ASSERT_TRUE(surface.isValid());
    groups_before = SharedShaderPrograms::group_count();
  }
  // Runs what Qt defers of a context's end (its share group goes later).
  static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  QOffscreenSurface surface;
  int groups_before = 0;
};

TEST_F(SharedPrograms, SharingContextsCompileOnceAndEachDrawsWithItsOwnView) {
  {
    // Different sizes give the two views different matrices in the one shared program.
    Canvas a(surface, nullptr, 32, 5);
    Canvas b(surface, &a.context, 64, 50);
    ASSERT_TRUE(a.ok() && b.ok());
    // Frames alternate, so each program's uniforms were last set by the other view.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      EXPECT_EQ(red_rows(a.frame()), std::vector<int>{5});
      EXPECT_EQ(red_rows(b.frame()), std::vector<int>{50});
    }
    EXPECT_NE(a.color_program(), 0u);
    EXPECT_EQ(b.color_program(), a.color_program());
    EXPECT_EQ(SharedShaderPrograms::group_count(), groups_before + 1);

    Canvas alone(surface, nullptr, 32, 20);
    ASSERT_TRUE(alone.ok());
    EXPECT_EQ(red_rows(alone.frame()), std::vector<int>{20});
    EXPECT_EQ(SharedShaderPrograms::group_count(), groups_before + 2);
    const QImage untouched = alone.frame();
    EXPECT_EQ(untouched.pixel(16, 5) | 0xff000000u, kGrey);
  }
  settle();
  EXPECT_EQ(SharedShaderPrograms::group_count(), groups_before);
  // A new group, whatever its address, compiles its own.
  Canvas later(surface, nullptr, 32, 9);
  ASSERT_TRUE(later.ok());
  EXPECT_EQ(red_rows(later.frame()), std::vector<int>{9});
}

}  // namespace shared_programs_test
